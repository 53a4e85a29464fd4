#pragma once
// Where the analysis data tell that they changed (WM_USER_EDA_CHANGED to the main frame). Called
// on the thread that changes the data, the loading thread during a load: an implementation that
// owns a window sends the message to its own thread.

class IEdaNotifier {
public:
    virtual ~IEdaNotifier() = default;
    virtual void EdaChanged() = 0;
};
