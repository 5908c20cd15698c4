// The folders of src/ are floors, listed once with what each stands on in
// src/floors.txt: platform, common, logstore, entry, then keying and rig side
// by side, spots on rig, then startup, output, the log window and the
// program.  A file includes only its own floor and those below it; the log
// window is reached from below through Form1 and ActiveLogWindow
// (common/LogWindowLink.h).  The build refuses an include that climbs or
// crosses (each floor's include folder holds only the floors it reaches, and
// cmake/CheckFloorIncludes.cmake reads every include, "../" paths too); this
// reads the files itself against the same list, as a second check, and runs
// the build's check on a tree of probes to see that it refuses them.  A
// function of a higher floor declared by hand needs no include: the build's
// symbol check (cmake/CheckFloorSymbols.cmake) refuses a floor's library that
// uses what only a floor it does not stand on defines, and is run here on
// the floors as built and on probe files compiled as floors' files are
// (app/floor-symbols/).

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// Each floor with every floor it reaches (itself and all below it).
std::map<QString, std::set<QString>> readFloors(const QString& listFile)
{
    std::map<QString, std::set<QString>> reach;
    QFile f(listFile);
    if (!f.open(QIODevice::ReadOnly))
        return reach;
    const QRegularExpression line(QStringLiteral(R"(^([a-z]+)\s*(?::(.*))?$)"));
    while (!f.atEnd()) {
        const QRegularExpressionMatch m = line.match(QString::fromUtf8(f.readLine()).trimmed());
        if (!m.hasMatch())
            continue;
        std::set<QString> floors = {m.captured(1)};
        for (const QString& below : m.captured(2).split(u' ', Qt::SkipEmptyParts)) {
            const auto it = reach.find(below);
            if (it == reach.end())
                return {}; // stands on a floor not listed before it
            floors.insert(it->second.begin(), it->second.end());
        }
        reach[m.captured(1)] = floors;
    }
    return reach;
}

// Every include of every file of the floors under root (ending in "/") that
// lands, found as the compiler finds it, in a floor the file's floor does not
// reach: "floor/File.cpp includes name".
QStringList includesThatClimb(const QString& root, const std::map<QString, std::set<QString>>& reach,
                              int* files = nullptr)
{
    const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*(["<])([^">]+)[">])re"));
    QStringList faults;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = path.mid(root.size());
        const QString floor = rel.section(u'/', 0, 0);
        if (!reach.count(floor)) {
            faults << rel + QStringLiteral(" is in a folder of no floor");
            continue;
        }
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            faults << rel + QStringLiteral(" cannot be read");
            continue;
        }
        if (files)
            ++*files;
        while (!f.atEnd()) {
            const QRegularExpressionMatch m = include.match(QString::fromUtf8(f.readLine()));
            if (!m.hasMatch())
                continue;
            const QString name = m.captured(2);
            // Beside the file first (quoted only), then from the floors' root.
            QStringList candidates;
            if (m.captured(1) == u"\"")
                candidates << QFileInfo(path).path() + u'/' + name;
            candidates << root + name;
            for (const QString& candidate : candidates) {
                const QString found = QDir::cleanPath(candidate);
                if (!QFileInfo::exists(found))
                    continue;
                if (found.startsWith(root)) {
                    const QString target = found.mid(root.size()).section(u'/', 0, 0);
                    if (reach.count(target) && !reach.at(floor).count(target))
                        faults << QStringLiteral("%1 includes %2").arg(rel, name);
                }
                break;
            }
        }
    }
    faults.sort();
    return faults;
}

void writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(text);
}

} // namespace

TEST(Floors, TheListGivesEveryFloorItsOwnAndTheFloorsBelow)
{
    const auto reach = readFloors(QStringLiteral(ZQ_SOURCE_DIR "/src/floors.txt"));
    ASSERT_EQ(reach.size(), 11u);
    const std::set<QString> belowEntry = {"platform", "common", "logstore", "entry"};
    const auto reaches = [&](const QString& floor, const QString& other) {
        return reach.at(floor).count(other) == 1;
    };
    for (const QString& floor : {"keying", "rig", "spots"})
        for (const QString& below : belowEntry)
            EXPECT_TRUE(reaches(floor, below)) << floor.toStdString() << " " << below.toStdString();
    EXPECT_FALSE(reaches("keying", "rig"));
    EXPECT_FALSE(reaches("rig", "keying"));
    EXPECT_TRUE(reaches("spots", "rig"));
    EXPECT_FALSE(reaches("spots", "keying"));
    EXPECT_FALSE(reaches("rig", "spots"));
    EXPECT_EQ(reach.at("app").size(), 11u);
    EXPECT_EQ(reach.at("startup"), (std::set<QString>{"platform", "common", "logstore", "entry",
                                                      "keying", "rig", "spots", "startup"}));
}

TEST(Floors, NoFileOfSrcIncludesAFloorItDoesNotReach)
{
    const auto reach = readFloors(QStringLiteral(ZQ_SOURCE_DIR "/src/floors.txt"));
    ASSERT_FALSE(reach.empty());
    int files = 0;
    const QStringList climbs = includesThatClimb(QStringLiteral(ZQ_SOURCE_DIR "/src/"), reach, &files);
    EXPECT_GT(files, 100);
    EXPECT_TRUE(climbs.isEmpty()) << climbs.join(u'\n').toStdString();
}

// A tree of probes, each include by name or with "../", read by this test's
// own reading and by the build's check: both refuse exactly the ones that
// climb or cross.
TEST(Floors, AProbeIncludeThatClimbsOrCrossesIsRefusedByTheBuildsCheck)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + u'/';
    for (const char* header : {"entry/Clocks.h", "keying/CWFrm.h", "rig/RigLink.h", "rig/RigPoll.h",
                               "spots/SpotStore.h", "common/Form1.h"})
        writeFile(root + QLatin1String(header), "#pragma once\n");
    writeFile(root + "rig/RigPoll.cpp", "#include \"../spots/SpotStore.h\"\n"
                                        "#include \"keying/CWFrm.h\"\n"
                                        "#include \"rig/../spots/SpotStore.h\"\n"
                                        "#include \"../../" + QFileInfo(dir.path()).fileName().toUtf8()
                                            + "/keying/CWFrm.h\"\n"
                                              "#include \"../entry/Clocks.h\"\n"
                                              "#include \"RigLink.h\"\n"
                                              "#include \"rig/RigPoll.h\"\n"
                                              "#include <QString>\n");
    writeFile(root + "keying/Probe.cpp", "  #  include \"../rig/RigLink.h\"\n");
    writeFile(root + "spots/Probe.cpp", "#include \"../rig/RigLink.h\"\n"
                                        "#include \"../keying/CWFrm.h\"\n");
    writeFile(root + "common/Probe.h", "#include <entry/Clocks.h>\n#include \"Form1.h\"\n");

    const QString list = QStringLiteral(ZQ_SOURCE_DIR "/src/floors.txt");
    const QStringList expected = {
        "common/Probe.h includes entry/Clocks.h",
        "keying/Probe.cpp includes ../rig/RigLink.h",
        "rig/RigPoll.cpp includes ../../" + QFileInfo(dir.path()).fileName() + "/keying/CWFrm.h",
        "rig/RigPoll.cpp includes ../spots/SpotStore.h",
        "rig/RigPoll.cpp includes keying/CWFrm.h",
        "rig/RigPoll.cpp includes rig/../spots/SpotStore.h",
        "spots/Probe.cpp includes ../keying/CWFrm.h",
    };
    EXPECT_EQ(includesThatClimb(root, readFloors(list)), expected);

    QProcess check;
    check.start(QStringLiteral(ZQ_CMAKE_COMMAND),
                {"-DZQ_FLOOR_LIST=" + list, "-DZQ_SOURCE_ROOT=" + dir.path(),
                 "-DZQ_STAMP=" + root + "checked.stamp", "-P",
                 QStringLiteral(ZQ_SOURCE_DIR "/cmake/CheckFloorIncludes.cmake")});
    ASSERT_TRUE(check.waitForFinished(60000));
    EXPECT_NE(check.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(root + "checked.stamp"));
    QStringList reported;
    const QRegularExpression fault(QStringLiteral(R"(^\s*(\S+ includes \S+):)"));
    for (const QString& line : QString::fromUtf8(check.readAllStandardError()).split(u'\n')) {
        const QRegularExpressionMatch m = fault.match(line);
        if (m.hasMatch())
            reported << m.captured(1);
    }
    reported.sort();
    EXPECT_EQ(reported, expected);
}

TEST(Floors, TheBuildsCheckPassesTheFloorsAsTheyAre)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString stamp = dir.path() + QStringLiteral("/checked.stamp");
    QProcess check;
    check.start(QStringLiteral(ZQ_CMAKE_COMMAND),
                {QStringLiteral("-DZQ_FLOOR_LIST=" ZQ_SOURCE_DIR "/src/floors.txt"),
                 QStringLiteral("-DZQ_SOURCE_ROOT=" ZQ_SOURCE_DIR "/src"), "-DZQ_STAMP=" + stamp,
                 "-P", QStringLiteral(ZQ_SOURCE_DIR "/cmake/CheckFloorIncludes.cmake")});
    ASSERT_TRUE(check.waitForFinished(60000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(stamp));
}

namespace {

// Runs the build's symbol check on the floors' files listed in `files`; the
// faults it reports as "floor uses symbol (objects), defined only in floors".
QStringList runSymbolCheck(const QString& files, const QString& stamp, int* exitCode)
{
    QProcess check;
    check.start(QStringLiteral(ZQ_CMAKE_COMMAND),
                {QStringLiteral("-DZQ_FLOOR_LIST=" ZQ_SOURCE_DIR "/src/floors.txt"),
                 "-DZQ_FLOOR_FILES=" + files, QStringLiteral("-DZQ_NM=" ZQ_NM),
                 QStringLiteral("-DZQ_CXXFILT=" ZQ_CXXFILT), "-DZQ_STAMP=" + stamp, "-P",
                 QStringLiteral(ZQ_SOURCE_DIR "/cmake/CheckFloorSymbols.cmake")});
    if (!check.waitForFinished(60000)) {
        *exitCode = -1;
        return {QStringLiteral("the check did not finish")};
    }
    *exitCode = check.exitStatus() == QProcess::NormalExit ? check.exitCode() : -1;
    QStringList reported;
    const QRegularExpression fault(QStringLiteral(R"(^\s+(\S+ uses .+, defined only in .+)$)"));
    for (const QString& line : QString::fromUtf8(check.readAllStandardError()).split(u'\n')) {
        const QRegularExpressionMatch m = fault.match(line);
        if (m.hasMatch())
            reported << m.captured(1);
    }
    reported.sort();
    return reported;
}

} // namespace

TEST(Floors, TheBuildsSymbolCheckPassesTheFloorsAsBuilt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString stamp = dir.path() + QStringLiteral("/checked.stamp");
    int exitCode = 0;
    const QStringList faults = runSymbolCheck(QStringLiteral(ZQ_FLOOR_FILES), stamp, &exitCode);
    EXPECT_EQ(exitCode, 0) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(stamp));
}

// Probe files compiled as floors' files are (app/floor-symbols/): rig calls
// functions of the log window and of keying declared by hand and an instance
// of a template only the log window holds, spots calls keying; what they
// take from their own floor, the floors below, a weak copy of their own and
// Qt is let be.
TEST(Floors, AProbeCallIntoAFloorNotBelowIsRefusedByTheBuildsSymbolCheck)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString stamp = dir.path() + QStringLiteral("/checked.stamp");
    int exitCode = 0;
    const QStringList faults =
        runSymbolCheck(QStringLiteral(ZQ_FLOOR_SYMBOL_PROBES), stamp, &exitCode);
    EXPECT_NE(exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(stamp));
    const QStringList expected = {
        "rig uses long zq::probe::twice<long>(long) (rig.cpp.o), defined only in logwindow",
        "rig uses zq::probe::keyingFunction() (rig.cpp.o), defined only in keying",
        "rig uses zq::probe::logWindowFunction() (rig.cpp.o), defined only in logwindow",
        "spots uses zq::probe::keyingFunction() (spots.cpp.o), defined only in keying",
    };
    EXPECT_EQ(faults, expected);
}
