// Feeds arbitrary bytes to the reading of a backup set: the first byte gives the length of a
// memo file's name (UTF-8), the rest is the memo file.
#include "roadlens/media/backup/BackupSets.h"
#include "roadlens/store/MemoText.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t nameSize = std::min<size_t>(data[0], size - 1);
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const BackupNameFields fields = ParseBackupMemoName(QString::fromUtf8(bytes, qsizetype(nameSize)));
    const MemoText memo = ParseMemoFile(QByteArray(bytes + nameSize, qsizetype(size - 1 - nameSize)));
    // As the list shows them.
    volatile qsizetype shown = fields.title.size() + fields.vehicle.size() + fields.driver.size() + memo.title.size() +
                               (QStringList{memo.title} + memo.lines).join(QLatin1Char('\n')).size();
    (void)shown;
    return 0;
}
