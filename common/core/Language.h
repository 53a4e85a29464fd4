#pragma once
// Language files and text lookup, shared by both programs.
//
// Every text the user sees is looked up by section and key in a language file
// "roadlenslang_<code>.ini" in the program folder, with a default shown when the file or the
// key is missing. One file is active per process; lookups are safe from any thread and see a
// change to the file at once (windows look their texts up once and again on a language change).
//
// Keys named in code: write every lookup either as GetLangString("SECTION", "KEY", ...) with
// two string literals or, where a key is chosen from a table, as LangKey{"SECTION", "KEY"}.
// A test scans the sources for both forms and fails when roadlenslang_en.ini lacks a key, so
// a new key needs only its English line in roadlens/res/lang/roadlenslang_en.ini.

#include <QList>
#include <QString>

// A section and key named in code; its default text is the key itself.
struct LangKey {
    const char* section;
    const char* key;
};

// The code tables of the two programs differ only at index 17.
enum class LangTable { Roadlens, Configurator };

// Two-letter code of a language index; "en" for 0 and for any index outside 1..29.
QString LanguageCode(int index, LangTable table = LangTable::Roadlens);

// Path of the language file of an index in `programFolder`, or of the English file when that
// one cannot be opened for reading.
QString LanguageFilePath(const QString& programFolder, int index, LangTable table = LangTable::Roadlens);

// The index whose texts are in effect for a stored index: the index itself when its own file
// opens in `programFolder`, else 0 (English, the fallback).
int LanguageInEffect(const QString& programFolder, int index, LangTable table = LangTable::Roadlens);

// The languages a settings dialog offers, by index: English, then Korean (1) only when its file
// is in `programFolder` (no other is offered).
QList<int> OfferedLanguages(const QString& programFolder, LangTable table = LangTable::Roadlens);

// Chooses the file for the index in the program folder (or `programFolder` when given), stores
// its path in `path`, makes it the file GetLangString reads, and returns 1.
int SelectLanguageFile(QString& path, int index, LangTable table = LangTable::Roadlens,
                       const QString& programFolder = QString());

// The value of section/key in the file at `path` (the default when the file or key is missing),
// at most 499 characters, with each backslash-n turned into a line feed.
QString ReadLangString(const QString& path, const QString& section, const QString& key, const QString& def);

// ReadLangString on the active language file; the default (treated the same way) while no file
// has been selected. A text looked up before comes from memory while the file is unchanged.
QString GetLangString(const QString& section, const QString& key, const QString& def);
QString GetLangString(const LangKey& key);

// The active language file; empty until SelectLanguageFile runs.
QString ActiveLanguageFile();
void SetActiveLanguageFile(const QString& path);
