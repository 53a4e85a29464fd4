#pragma once
// The clean-up that every writer of files beside the user's runs before it writes into a
// folder: the temporaries that runs killed on the way left there go, each named in the trace.

#include <QString>
#include <functional>

// Removes from `folder` the unlocked temporaries (platform::TemporaryFinalName) of the final
// names `of` accepts (all when empty) and traces each. Nothing of any other name is touched.
// Returns how many went.
int RemoveLeftoverTemporaries(const QString& folder, const std::function<bool(const QString& finalName)>& of = {});
