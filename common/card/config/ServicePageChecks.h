#pragma once
// The checks of the service pages (network service, e-mail alert account and receivers), as
// plain functions on a field's text. A number is read as the field shows it: its leading
// decimal integer, 0 when it has none (so an empty field reads as 0).

#include <QString>
#include <span>

// A network-service field: `max` is checked on every text change, `min` when the field loses
// the focus (0: no check there).
struct NetServiceRange {
    int min;
    int max;
};

// False when the typed value is above the range.
bool PassesWhileTyping(const QString& text, NetServiceRange range);
// False when the value is below the range; an empty field fails (it reads as 0).
bool PassesOnFocusLoss(const QString& text, NetServiceRange range);

// An alert e-mail address: empty, or with an "@" that is neither its first nor its last
// character (only the first "@" counts).
bool IsAlertEmail(const QString& text);
// The mail account's administrator password: empty, or 100000 to 999999.
bool IsAdminPassword(const QString& text);
// A receiver's password: empty, equal to the one stored for the receiver, or 1000 to 9999.
bool IsReceiverPassword(const QString& text, const QString& stored);

// Lists that keep distinct selections: list `changed` now shows `current[changed]`. When that
// differs from what it showed before (`remembered`), the first other list showing the same
// item takes the old selection of `changed`. Returns that other list's index, or -1.
int KeepDistinctSelections(std::span<int> current, std::span<int> remembered, int changed);
