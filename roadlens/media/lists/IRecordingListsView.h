#pragma once
// What the recording lists tell the panel that shows them. Every call comes on the interface
// thread, from within an operation of the lists.

#include <QString>
#include <optional>

// Controls of the panel to show (true) or hide (false); unset ones stay as they are.
struct PanelVisibility {
    std::optional<bool> normalButton, eventButton, fileButton; // the list buttons
    std::optional<bool> normalList, eventList, fileList;
    std::optional<bool> memo, triggerButton;
    bool operator==(const PanelVisibility&) const = default;
};

class IRecordingListsView {
public:
    virtual ~IRecordingListsView() = default;

    // A list's items were replaced (its first one selected); the panel shows and hides as given.
    virtual void ListFilled(int list, const PanelVisibility& visibility) = 0;
    // A list's selection moved to `row` (-1 none), without its handler.
    virtual void RowSelected(int list, int row) = 0;
    // `list` is now the list shown: its button selected, the others not, and as given.
    virtual void ListShown(int list, const PanelVisibility& visibility) = 0;
    // Every list was emptied.
    virtual void ListsCleared() = 0;
    // The recording picked in the file list in memo mode: its memo goes into the memo box.
    virtual void ShowMemo(const QString& memoPath) = 0;
    virtual void HideEventList() = 0;
    // The recording picked in `list` was asked to open: the panel becomes the active window
    // (and follows with the event list when the normal list opened it).
    virtual void RecordingOpened(int list) = 0;
};
