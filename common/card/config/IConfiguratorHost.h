#pragma once
// What the configuration core asks of the main window: the questions it puts to the user, the
// messages it shows, the service tabs it keeps, and where the card's reads and writes run. Every
// call comes on the user-interface thread, from inside a load or a save, and returns when the
// user has answered.

#include "IServiceTabsSink.h"
#include "common/core/Language.h"
#include "platform/VolumeIdentity.h"
#include "platform/VolumeInfo.h"

#include <QString>
#include <functional>
#include <optional>

class IConfiguratorHost : public IServiceTabsSink {
public:
    // Runs the target chooser: the chosen card root or folder, ending with a separator; empty
    // when the user chose none.
    virtual QString ChooseTarget() = 0;
    // The card the last ChooseTarget gave, as the chooser listed it (its device and mount
    // point); nothing when the target was a folder.
    virtual std::optional<platform::MountInfo> ChosenCard() const { return std::nullopt; }
    // The file system the last ChooseTarget's target was on when it was chosen: a card's as
    // the chooser listed it, a browsed folder's when the browser was confirmed; nothing when
    // the host does not tell. A save writes only while the target is still on it.
    virtual std::optional<platform::VolumeIdentity> ChosenVolume() const { return std::nullopt; }
    // Runs the password prompt for `expected`; true when it ended with OK.
    virtual bool AskPassword(int expected) = 0;
    // Asks the Yes/No question OVERWRITE: true for Yes.
    virtual bool AskOverwrite() = 0;
    // Asks the Yes/No question `question` (section Message), with `detail` (the card or file
    // concerned) on the lines below it: true for Yes.
    virtual bool AskOverwrite(const LangKey& question, const QString& detail)
    {
        (void)question;
        (void)detail;
        return AskOverwrite();
    }
    // Runs `job`, reads of the card (`writing` false) or a save's write, off this thread, the
    // window going on meanwhile, and returns at its end. A read may be cancelled by the user:
    // false, and the job, left to end on its own, must own what it touches. A write is waited
    // for to its end (true): a save never stops half-way. The default runs it here.
    virtual bool RunOnCard(const std::function<void()>& job, bool writing)
    {
        (void)writing;
        job();
        return true;
    }
    // A message box with the text of `key` in section Message.
    virtual void ShowMessage(const LangKey& key) = 0;
    // The same with `detail` (the reason, a file) on the lines below the text.
    virtual void ShowMessage(const LangKey& key, const QString& detail)
    {
        (void)detail;
        ShowMessage(key);
    }
};
