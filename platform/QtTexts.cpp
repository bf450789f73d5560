#include "platform/QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace {

// Texts of Qt's file chooser that Qt's Japanese catalogue lacks (the file
// type column: a folder's type, a drive's ...). Words as the catalogue's own
// ("新しいフォルダの作成").
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (!context || !sourceText || std::strcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const struct {
            const char *source;
            const char16_t *text;
        } texts[] = {
            {"Folder", u"フォルダ"},
            {"File Folder", u"フォルダ"},
            {"Drive", u"ドライブ"},
            {"Shortcut", u"ショートカット"},
            {"Alias", u"エイリアス"},
            {"File", u"ファイル"},
            {"Unknown", u"不明"},
        };
        for (const auto &t : texts)
            if (std::strcmp(sourceText, t.source) == 0)
                return QString::fromUtf16(t.text);
        return {};
    }
};

} // namespace

bool installQtJapaneseTexts(QCoreApplication &app)
{
    // Qt's texts that follow the program's locale (file types in the file
    // chooser, the calendar) are Japanese too.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    app.installTranslator(new MissingQtTexts(&app));
    auto *t = new QTranslator(&app);
    if (!t->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    return app.installTranslator(t);
}
