/*
 * Writes one line per named unread folder with its system error words, then, if any remain, one
 * line counting them: 5 folders with 3 named give four lines.
 */
#include "UnreadFolders.h"

#include "common/core/FailureText.h"
#include "common/core/Language.h"

QStringList UnreadFolderLines(const std::vector<UnreadFolder>& folders, int named)
{
    QStringList lines;
    for (size_t i = 0; i < folders.size() && int(i) < named; ++i)
        lines << FailureLine(folders[i].path, SystemWords(folders[i].error));
    if (int(folders.size()) > named)
        lines << GetLangString("Message", "UNREADFOLDERSMORE", "UNREADFOLDERSMORE").arg(folders.size() - size_t(named));
    return lines;
}
