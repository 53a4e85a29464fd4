#pragma once
// What the configuration core asks of the main window: the questions it puts to the user, the
// messages it shows and the service tabs it keeps. Every call comes on the user-interface thread,
// from inside a load or a save, and returns when the user has answered.

#include "IServiceTabsSink.h"
#include "common/core/Language.h"
#include "platform/VolumeInfo.h"

#include <QString>
#include <optional>

class IConfiguratorHost : public IServiceTabsSink {
public:
    // Runs the target chooser: the chosen card root or folder, ending with a separator; empty
    // when the user chose none.
    virtual QString ChooseTarget() = 0;
    // The card the last ChooseTarget gave, as the chooser listed it (its device and mount
    // point); nothing when the target was a folder.
    virtual std::optional<platform::MountInfo> ChosenCard() const { return std::nullopt; }
    // Runs the password prompt for `expected`; true when it ended with OK.
    virtual bool AskPassword(int expected) = 0;
    // Asks the Yes/No question OVERWRITE: true for Yes.
    virtual bool AskOverwrite() = 0;
    // A message box with the text of `key` in section Message.
    virtual void ShowMessage(const LangKey& key) = 0;
    // The same with `detail` (the reason, a file) on the lines below the text.
    virtual void ShowMessage(const LangKey& key, const QString& detail)
    {
        (void)detail;
        ShowMessage(key);
    }
};
