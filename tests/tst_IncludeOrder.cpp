// Folders include only folders of lower rank, so data and calls run one way
// and no two folders depend on each other. Reads every `#include "..."` line
// of the source folders and the top level.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <map>
#include <optional>
#include <vector>

namespace {

// The ranks come from the README's layout table, the list the build reads too:
// rows "| rank | `folder/`, `folder/` | what |"; the row without a folder is
// the program (the top-level files).
struct Ranks {
    std::map<QString, int> folders;
    int program = -1;
};

Ranks readRanks(const QString &readmePath)
{
    Ranks ranks;
    QFile f(readmePath);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return ranks;
    static const QRegularExpression row(QStringLiteral("^\\| ([0-9]+) \\| ([^|]*)\\|"));
    static const QRegularExpression folder(QStringLiteral("`([a-z0-9_]+)/`"));
    while (!f.atEnd()) {
        const QRegularExpressionMatch m = row.match(QString::fromUtf8(f.readLine()));
        if (!m.hasMatch())
            continue;
        const int rank = m.captured(1).toInt();
        bool any = false;
        for (auto it = folder.globalMatch(m.captured(2)); it.hasNext();) {
            ranks.folders[it.next().captured(1)] = rank;
            any = true;
        }
        if (!any)
            ranks.program = rank;
    }
    return ranks;
}

const Ranks &ranks()
{
    static const Ranks r = readRanks(QStringLiteral(FAREBOARD_SOURCE_DIR "/README.md"));
    return r;
}

const QString kTop; // the folder name of the top-level files

int rankOf(const QString &folder)
{
    if (folder == kTop)
        return ranks().program;
    const auto it = ranks().folders.find(folder);
    return it == ranks().folders.end() ? -1 : it->second;
}

// The folder an include names: "panel/Form1.h" -> "panel"; a bare name is
// a top-level file when one of that name is there, else a system header
// spelled with quotes (nothing to check).
std::optional<QString> includedFolder(const QString &target, const QDir &top)
{
    const int slash = target.indexOf(u'/');
    if (slash < 0)
        return top.exists(target) ? std::optional<QString>(kTop) : std::nullopt;
    return target.left(slash);
}

// Empty when the include is allowed, else why not.
QString violation(const QString &fromFolder, const QString &toFolder)
{
    if (toFolder == fromFolder)
        return {};
    const int from = rankOf(fromFolder);
    const int to = rankOf(toFolder);
    if (to < 0)
        return QStringLiteral("folder '%1' has no rank").arg(toFolder);
    if (to >= from)
        return QStringLiteral("rank %1 includes rank %2").arg(from).arg(to);
    return {};
}

// The name in `#include "name"` (spaces allowed around '#'), else nothing.
std::optional<QString> quotedInclude(const QString &line)
{
    QString t = line.trimmed();
    if (!t.startsWith(u'#'))
        return std::nullopt;
    t = t.mid(1).trimmed();
    if (!t.startsWith(QLatin1String("include")))
        return std::nullopt;
    t = t.mid(7).trimmed();
    const int end = t.indexOf(u'"', 1);
    if (!t.startsWith(u'"') || end < 0)
        return std::nullopt;
    return t.mid(1, end - 1);
}

struct IncludeLine {
    QString file; // relative to the source folder
    int line;
    QString folder;
    QString target;
};

std::vector<IncludeLine> readIncludes(const QDir &top)
{
    std::vector<IncludeLine> out;
    auto readFile = [&](const QString &path, const QString &folder) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            QTest::qFail(qPrintable(QStringLiteral("cannot read %1").arg(path)), __FILE__, __LINE__);
        int n = 0;
        while (!f.atEnd()) {
            ++n;
            const std::optional<QString> target = quotedInclude(QString::fromUtf8(f.readLine()));
            if (target)
                out.push_back({top.relativeFilePath(path), n, folder, *target});
        }
    };
    const QStringList sources = {QStringLiteral("*.cpp"), QStringLiteral("*.h")};
    for (const auto &[folder, rank] : ranks().folders) {
        Q_UNUSED(rank);
        QDirIterator it(top.filePath(folder), sources, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            readFile(it.next(), folder);
    }
    for (const QString &name : top.entryList(sources, QDir::Files))
        readFile(top.filePath(name), kTop);
    return out;
}

} // namespace

class tst_IncludeOrder : public QObject {
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
    void sourceFollowsTheOrder();
};

void tst_IncludeOrder::rule_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("same folder") << "route" << "route" << true;
    QTest::newRow("display uses platform") << "display" << "platform" << true;
    QTest::newRow("display uses reslib") << "display" << "reslib" << true;
    QTest::newRow("reslib uses display") << "reslib" << "display" << false;
    QTest::newRow("route uses panel") << "route" << "panel" << false;
    QTest::newRow("route uses the ride") << "route" << "ride" << false;
    QTest::newRow("ride uses route") << "ride" << "route" << true;
    QTest::newRow("ride uses sound") << "ride" << "sound" << true;
    QTest::newRow("ride uses panel (same rank)") << "ride" << "panel" << false;
    QTest::newRow("panel uses the ride (same rank)") << "panel" << "ride" << false;
    QTest::newRow("ride uses console") << "ride" << "console" << false;
    QTest::newRow("console uses the ride") << "console" << "ride" << true;
    QTest::newRow("settings uses sound (same rank)") << "settings" << "sound" << false;
    QTest::newRow("route uses settings (same rank)") << "route" << "settings" << false;
    QTest::newRow("route uses console") << "route" << "console" << false;
    QTest::newRow("console uses route") << "console" << "route" << true;
    QTest::newRow("console uses panel") << "console" << "panel" << true;
    QTest::newRow("console uses the program") << "console" << "" << false;
    QTest::newRow("program uses console") << "" << "console" << true;
    QTest::newRow("ticket uses platform") << "ticket" << "platform" << true;
    QTest::newRow("platform uses ticket") << "platform" << "ticket" << false;
    QTest::newRow("unknown folder") << "panel" << "tools" << false;
}

void tst_IncludeOrder::rule()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, allowed);
    QCOMPARE(violation(from, to).isEmpty(), allowed);
}

void tst_IncludeOrder::sourceFollowsTheOrder()
{
    const QDir top(QStringLiteral(FAREBOARD_SOURCE_DIR));
    const std::vector<IncludeLine> includes = readIncludes(top);
    // The scan found the sources: a wrong path must not pass as "no faults".
    QVERIFY2(includes.size() > 100, qPrintable(QString::number(includes.size())));

    QStringList faults;
    for (const IncludeLine &inc : includes) {
        const std::optional<QString> to = includedFolder(inc.target, top);
        if (!to)
            continue;
        const QString why = violation(inc.folder, *to);
        if (!why.isEmpty())
            faults << QStringLiteral("%1:%2: \"%3\": %4").arg(inc.file).arg(inc.line).arg(inc.target, why);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

QTEST_GUILESS_MAIN(tst_IncludeOrder)
#include "tst_IncludeOrder.moc"
