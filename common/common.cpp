// Code that both programs carry.
