#pragma once
// The page with the service's spare fields (the System page's four spare rows), shown by the
// Connectivity page only for the e-mail alert service. Called on the models' thread.

class IServiceFieldsSink {
public:
    virtual ~IServiceFieldsSink() = default;
    virtual void ShowServiceFields(bool show) = 0;
};
