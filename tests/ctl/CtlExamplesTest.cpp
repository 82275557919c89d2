// SPDX-License-Identifier: GPL-3.0-or-later
// The qm7350ctl examples of the README and of the manual page, run as written in English
// against qm7350-sim: each succeeds and prints no untranslated text, and where the README shows
// the output it prints that ("..." stands for lines left out). Each example block gets a fresh
// device. Only `sleep` does not wait, and `watch` is ended by SIGTERM, as a user ends it, once
// its first telemetry line is out. The broker's examples need a lab's broker and thermostats
// on USB, and are left out.
#include "CtlFixtures.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <vector>

namespace qm::test {
namespace {

constexpr int kGenerousMs = 60000;

struct Example {
    QString command;      // for bash; several lines for a "$ ... > ..." transcript
    QStringList expected; // the output shown; empty: not shown, so not compared
};
// Examples that share one device, in order.
using ExampleBlock = std::vector<Example>;

QString ReadSource(const QString& path) {
    QFile file(QStringLiteral(QM_SOURCE_DIR) + u'/' + path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The indented transcripts of the section "From a shell": "$ " starts a command, "> " goes on
// with it, other lines are its output. A block without "$ " (a synopsis) is no example.
std::vector<ExampleBlock> ReadmeExamples(const QString& readme) {
    const QString section = readme.section(QStringLiteral("\n## From a shell\n"), 1)
                                .section(QStringLiteral("\n## "), 0, 0);
    std::vector<ExampleBlock> blocks(1);
    for (const QString& line : section.split(u'\n')) {
        if (!line.startsWith(QStringLiteral("    "))) {
            if (!line.isEmpty() && !blocks.back().empty())
                blocks.emplace_back();
            continue;
        }
        const QString text = line.mid(4);
        ExampleBlock& block = blocks.back();
        if (text.startsWith(QStringLiteral("$ ")))
            block.push_back({text.mid(2), {}});
        else if (text.startsWith(QStringLiteral("> ")) && !block.empty())
            block.back().command += u'\n' + text.mid(2);
        else if (!block.empty())
            block.back().expected << text;
    }
    if (blocks.back().empty())
        blocks.pop_back();
    return blocks;
}

// The lines of EXAMPLES, each on a device of its own; the broker's are left out.
std::vector<ExampleBlock> ManualExamples(const QString& manual) {
    const QString section = manual.section(QStringLiteral("\n.SH EXAMPLES\n"), 1)
                                .section(QStringLiteral("\n.SH "), 0, 0)
                                .section(QStringLiteral("\n.nf\n"), 1)
                                .section(QStringLiteral("\n.fi"), 0, 0);
    std::vector<ExampleBlock> blocks;
    static const QRegularExpression broker(QStringLiteral(R"(\bserve\b|^mosquitto_sub\b)"));
    for (QString line : section.split(u'\n', Qt::SkipEmptyParts)) {
        line.replace(QStringLiteral("\\-"), QStringLiteral("-"));
        if (!broker.match(line).hasMatch())
            blocks.push_back({{line, {}}});
    }
    return blocks;
}

// `expected` line by line, "..." standing for any number of lines.
bool Matches(const QStringList& got, qsizetype g, const QStringList& expected, qsizetype e) {
    if (e == expected.size())
        return g == got.size();
    if (expected[e] == QLatin1String("...")) {
        for (qsizetype skip = g; skip <= got.size(); ++skip)
            if (Matches(got, skip, expected, e + 1))
                return true;
        return false;
    }
    return g < got.size() && got[g] == expected[e] && Matches(got, g + 1, expected, e + 1);
}

// qm7350ctl on the test's device; sleep does not wait; watch ends by SIGTERM after two lines
// (the header and the first telemetry line).
constexpr const char* kPrelude = R"(
qm7350ctl() {
    [[ $1 == watch ]] || { "$QM_CTL" --port "$QM_PORT" "$@"; return; }
    local fifo=$PWD/.watch-output lines=0 line
    mkfifo "$fifo" || return
    "$QM_CTL" --port "$QM_PORT" "$@" >"$fifo" &
    local pid=$!
    while IFS= read -r line; do
        printf '%s\n' "$line"
        ((++lines == 2)) && kill -TERM "$pid"
    done <"$fifo"
    rm -f "$fifo"
    wait "$pid"
}
sleep() { :; }
)";

// What a block needs on its device first: the README's round trip reads the program its `cat`
// shows.
QByteArray ProgramThree(const ExampleBlock& block) {
    for (const Example& example : block)
        if (example.command == QLatin1String("qm7350ctl program get 3 > ramp.csv"))
            return "0;25.0;600;1;0\n1;40.0;1200;2;0\n2;40.0;1800;3;1\n3;25.0;600;0;0\n";
    return {};
}

class CtlExamplesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        english_ = new CtlProgram(1033, QStringLiteral(QM7350_CATALOGUE_ENU));
    }
    static void TearDownTestSuite() {
        delete english_;
        english_ = nullptr;
    }

    // Runs each block on a fresh device, in a folder of its own.
    static void RunAll(const std::vector<ExampleBlock>& blocks) {
        ASSERT_TRUE(english_->Ready());
        ASSERT_FALSE(blocks.empty());
        for (const ExampleBlock& block : blocks) {
            SimServer sim;
            ASSERT_TRUE(sim.Ready());
            const QByteArray program = ProgramThree(block);
            const QStringList put{"--port", sim.Link(), "program", "put", "3", "-"};
            ASSERT_TRUE(program.isEmpty() || english_->Run(put, program).exitCode == 0);
            QTemporaryDir folder;
            for (const Example& example : block)
                RunOne(example, sim.Link(), folder.path());
        }
    }

    static void RunOne(const Example& example, const QString& port, const QString& folder) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.insert(QStringLiteral("QM_CTL"),
                           english_->FilePath(QStringLiteral("qm7350ctl")));
        environment.insert(QStringLiteral("QM_PORT"), port);
        QProcess bash;
        bash.setProcessEnvironment(environment);
        bash.setWorkingDirectory(folder);
        bash.start(QStringLiteral("bash"),
                   {QStringLiteral("-c"), QLatin1String(kPrelude) + example.command});
        bash.closeWriteChannel();
        ASSERT_TRUE(bash.waitForFinished(kGenerousMs)) << qPrintable(example.command);
        const QString out = QString::fromUtf8(bash.readAllStandardOutput());
        const QString err = QString::fromUtf8(bash.readAllStandardError());
        const QString told = example.command + "\nstdout:\n" + out + "\nstderr:\n" + err;
        EXPECT_EQ(bash.exitCode(), 0) << qPrintable(told);
        static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
        EXPECT_FALSE(cyrillic.match(out + err).hasMatch()) << "untranslated: " << qPrintable(told);
        QStringList lines = out.split(u'\n');
        if (lines.last().isEmpty())
            lines.removeLast();
        // Output that the README does not show is not compared.
        EXPECT_TRUE(example.expected.isEmpty() || Matches(lines, 0, example.expected, 0))
            << "expected:\n"
            << qPrintable(example.expected.join(u'\n')) << "\ngot: " << qPrintable(told);
    }

    inline static CtlProgram* english_ = nullptr;
};

TEST(CtlExamples, theTranscriptsAreReadAsAUserReadsThem) {
    const std::vector<ExampleBlock> blocks = ReadmeExamples(QStringLiteral(
        "\n## From a shell\n\n    qm7350ctl COMMAND\n\nText:\n\n    $ a\n    one\n    ...\n"
        "    $ b\n\nMore:\n\n    $ for t in 1; do\n    >     c\n    > done\n    two\n"
        "\n## A lab on a broker\n\n    $ qm7350ctl serve\n"));
    ASSERT_EQ(blocks.size(), 2u);
    ASSERT_EQ(blocks[0].size(), 2u);
    EXPECT_EQ(blocks[0][0].command, "a");
    EXPECT_EQ(blocks[0][0].expected, QStringList({"one", "..."}));
    EXPECT_TRUE(blocks[0][1].expected.isEmpty());
    ASSERT_EQ(blocks[1].size(), 1u);
    EXPECT_EQ(blocks[1][0].command, "for t in 1; do\n    c\ndone");

    const std::vector<ExampleBlock> manual = ManualExamples(
        QStringLiteral("\n.SH EXAMPLES\nText.\n.PP\n.nf\nqm7350ctl watch \\-\\-for 8h\n"
                       "qm7350ctl serve \\-\\-all\nmosquitto_sub \\-t x\n.fi\n.SH SEE ALSO\n"));
    ASSERT_EQ(manual.size(), 1u);
    EXPECT_EQ(manual[0][0].command, "qm7350ctl watch --for 8h");

    EXPECT_TRUE(Matches({"a", "b", "c"}, 0, {"a", "...", "c"}, 0));
    EXPECT_TRUE(Matches({"a"}, 0, {"a", "..."}, 0));
    EXPECT_FALSE(Matches({"a", "b"}, 0, {"a"}, 0));
    EXPECT_FALSE(Matches({"a", "b", "d"}, 0, {"a", "...", "c"}, 0));
}

TEST_F(CtlExamplesTest, theReadmeExamplesRunAsWritten) {
    RunAll(ReadmeExamples(ReadSource(QStringLiteral("README.md"))));
}

TEST_F(CtlExamplesTest, theManualPageExamplesRunAsWritten) {
    RunAll(ManualExamples(ReadSource(QStringLiteral("dist/qm7350ctl.1"))));
}

} // namespace
} // namespace qm::test
