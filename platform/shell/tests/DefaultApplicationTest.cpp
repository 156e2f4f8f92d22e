// Opening with the desktop's default application, through the recording stand-ins: the
// application the content type or the scheme chooses, an anchor kept for an application
// that takes links and left out for one that takes only files, and what is said when
// nothing opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/shell/DefaultApplication.h"
#include "tests/support/DesktopOpenerRecorder.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using parlune::platform::OpenOutcome;
using parlune::platform::openUrlWithDefaultApplication;
using parlune::platform::openWithDefaultApplication;
using parlune::test::DesktopOpenerRecorder;

TEST(DefaultApplication, AnAnchorReachesAnApplicationThatTakesLinksOnly) {
    const fs::path folder = parlune::test::freshFolder("default-application");
    const fs::path page = folder / "page.html";
    std::ofstream(page) << "<!DOCTYPE html>\n<title>page</title>\n";
    const fs::path table = folder / "table.csv";
    std::ofstream(table) << "a,b\n1,2\n";
    const struct {
        fs::path file;
        std::string anchor;
        std::string handed;
    } cases[] = {
        {page, "", page.string()},
        {page, "context-1006", DesktopOpenerRecorder::uri(page) + "#context-1006"},
        // An application that takes only file names gets the file without the anchor.
        {table, "context-1006", table.string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handed);
        DesktopOpenerRecorder opener;
        const OpenOutcome outcome = openWithDefaultApplication(c.file, c.anchor);
        EXPECT_EQ(outcome.kind, OpenOutcome::Kind::opened) << outcome.why;
        EXPECT_EQ(opener.waitForRun(), std::vector<std::string>{c.handed});
    }
    DesktopOpenerRecorder opener;
    EXPECT_EQ(openUrlWithDefaultApplication("FILE://" + DesktopOpenerRecorder::uri(table).substr(7) + "#top").kind,
              OpenOutcome::Kind::opened);
    EXPECT_EQ(opener.waitForRun(), std::vector<std::string>{table.string()});
}

TEST(DefaultApplication, WhatIsSaidWhenNothingOpens) {
    DesktopOpenerRecorder opener;
    const fs::path folder = parlune::test::freshFolder("nothing-opens");
    const struct {
        OpenOutcome outcome;
        OpenOutcome::Kind kind;
        std::string why;
    } cases[] = {
        {openWithDefaultApplication(folder / "gone.jpg"), OpenOutcome::Kind::noSuchFile, "there is no such file"},
        {openUrlWithDefaultApplication("parlune-nothing:x"), OpenOutcome::Kind::noApplication,
         "the desktop has no application for parlune-nothing: links"},
        {openUrlWithDefaultApplication("file:" + (folder / "gone.html").string() + "#a"), OpenOutcome::Kind::noSuchFile,
         "there is no such file"},
        {openUrlWithDefaultApplication("file://elsewhere.example/page.html"), OpenOutcome::Kind::failed,
         "it is not a link to a file on this computer"},
        {openUrlWithDefaultApplication("no link"), OpenOutcome::Kind::failed, "it is not a link"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.outcome.kind, c.kind) << c.why;
        EXPECT_EQ(c.outcome.why, c.why);
    }
    EXPECT_FALSE(opener.ran());
}

}  // namespace
