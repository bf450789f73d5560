#include "reslib/Choosers.h"

#include "platform/Clock.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// Qt's own file chooser writes sizes and dates in the system's locale
// (English where the system has no Japanese one); the program speaks
// Japanese whatever the user's locale. A desktop's own chooser (which takes
// no proxy) speaks the desktop's language.
class JapaneseFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (files && role == Qt::DisplayRole && (index.column() == 1 || index.column() == 3)) {
            const QModelIndex source = mapToSource(index);
            const QLocale ja(QLocale::Japanese, QLocale::Japan);
            if (index.column() == 3)
                return ja.toString(files->lastModified(source), QLocale::ShortFormat);
            if (!files->isDir(source))
                return ja.formattedDataSize(files->size(source));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

void speakJapanese(QFileDialog &dlg)
{
    dlg.setProxyModel(new JapaneseFileColumns(&dlg));
}

} // namespace

QString QtDialogs::folder(QWidget *owner, const QString &prompt)
{
    QFileDialog dlg(owner, prompt);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    speakJapanese(dlg);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().constFirst();
}

QString QtDialogs::file(QWidget *owner, const QStringList &nameFilters, const QString &title)
{
    QFileDialog dlg(owner, title);
    speakJapanese(dlg);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilters(nameFilters);
    // The descriptions already name their patterns.
    dlg.setOption(QFileDialog::HideNameFilterDetails);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().constFirst();
}

QString QtDialogs::saveFile(QWidget *owner, const QStringList &nameFilters, const QString &title,
                              const QString &suggested)
{
    QFileDialog dlg(owner, title);
    speakJapanese(dlg);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setNameFilters(nameFilters);
    dlg.setOption(QFileDialog::HideNameFilterDetails);
    if (!suggested.isEmpty()) {
        // Given a name in a folder that is not there (a home without its
        // Pictures), Qt's chooser keeps the whole path as a name relative to
        // the current folder, where saving fails: start in the nearest folder
        // that is there, with the name alone.
        const QFileInfo name(suggested);
        QString folder = name.absolutePath();
        while (!QFileInfo(folder).isDir() && QFileInfo(folder).path() != folder)
            folder = QFileInfo(folder).path();
        dlg.setDirectory(folder);
        dlg.selectFile(name.fileName());
    }
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().constFirst();
}

bool QtDialogs::colour(QWidget *owner, Rgb &colour, Rgb *customColors)
{
    // Qt's chooser keeps its custom colours for the whole process; load the
    // table into it and take them back only when a colour was chosen.
    const int shown = std::min(QColorDialog::customCount(), kCustomColorCount);
    QList<QColor> before;
    for (int i = 0; i < shown; ++i) {
        before << QColorDialog::customColor(i);
        QColorDialog::setCustomColor(i, toQColor(customColors[i]));
    }
    QColorDialog dlg(toQColor(colour), owner);
    const bool chosen = dlg.exec() == QDialog::Accepted;
    for (int i = 0; i < shown; ++i) {
        if (chosen)
            customColors[i] = fromQColor(QColorDialog::customColor(i));
        QColorDialog::setCustomColor(i, before[i]);
    }
    if (chosen)
        colour = fromQColor(dlg.selectedColor());
    return chosen;
}

int QtDialogs::modal(QDialog &dialog)
{
    return dialog.exec();
}

QDate QtDialogs::date(QWidget *owner, const QDate &start)
{
    QDialog dlg(owner);
    dlg.setObjectName(QStringLiteral("dlg111"));
    dlg.setWindowTitle(QStringLiteral("日付の選択"));
    auto *calendar = new QCalendarWidget(&dlg);
    // Japanese month and day names, weeks from Sunday, whatever the user's locale.
    calendar->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setSelectedDate(start);
    calendar->setGridVisible(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    QObject::connect(calendar, &QCalendarWidget::activated, &dlg, &QDialog::accept);
    auto *layout = new QVBoxLayout(&dlg);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    if (dlg.exec() != QDialog::Accepted)
        return QDate();
    return calendar->selectedDate();
}

QString Kavra3FolderDlg(Dialogs &dialogs, QWidget *owner, const QString &prompt)
{
    return dialogs.folder(owner, prompt);
}

QString Kavra3FileDlg(Dialogs &dialogs, QWidget *owner, int32_t flags, const QString &filter, const QString &initial,
                      const QString &title)
{
    Q_UNUSED(flags);
    Q_UNUSED(initial);
    return dialogs.file(owner, fileDlgNameFilters(filter), title);
}

int32_t Kavra3ChooseColor(Dialogs &dialogs, QWidget *owner, Rgb &colour, Rgb *customColors)
{
    Rgb c = colour;
    std::array<Rgb, kCustomColorCount> custom{};
    if (customColors)
        std::copy_n(customColors, kCustomColorCount, custom.begin());
    if (!dialogs.colour(owner, c, custom.data()))
        return 0;
    colour = c & 0xFFFFFF;
    if (customColors)
        std::copy_n(custom.begin(), kCustomColorCount, customColors);
    return 1;
}

int32_t Call_dlg111(Dialogs &dialogs, const Clock &clock, QWidget *owner, SystemTime &date)
{
    QDate start(date.wYear, date.wMonth, date.wDay);
    if (!start.isValid())
        start = clock.today();
    const QDate chosen = dialogs.date(owner, start);
    if (!chosen.isValid())
        return 0;
    date.wYear = int16_t(chosen.year());
    date.wMonth = int16_t(chosen.month());
    date.wDay = int16_t(chosen.day());
    date.wDayOfWeek = int16_t(chosen.dayOfWeek() % 7); // Sunday 0
    return 1;
}

QStringList fileDlgNameFilters(const QString &filter)
{
    // The filter ends with an empty part; stop at the first one.
    QStringList parts = filter.split(QChar(0));
    const qsizetype end = parts.indexOf(QString());
    if (end >= 0)
        parts.resize(end);
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Names from Windows come in either case; match both.
        QStringList patterns;
        for (const QString &p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString t = p.trimmed();
            for (const QString &v : {t, t.toLower(), t.toUpper()})
                if (!patterns.contains(v))
                    patterns << v;
        }
        out << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

QString fileDlgFilter(const QStringList &parts)
{
    QString f;
    for (const QString &p : parts)
        f += p + QChar(0);
    return f + QChar(0);
}
