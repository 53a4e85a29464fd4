#include "MessageWindow.h"
// Placeholder until the message layer lands.
