// The help file as the programs find it: beside them under its one name, a page that a
// browser shows (HTML, so the shell hands it to the desktop's browser), whose contents
// links all lead somewhere, which names the programs as they are called and has a topic
// for each window's help context; and the help commands opening it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "configui/help/HelpContexts.h"
#include "platform/system/ProgramNames.h"
#include "tests/support/DesktopOpenerRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/app/Application.h"

namespace {

namespace fs = std::filesystem;

fs::path helpFile() { return parlune::test::binaryDir() / parlune::names::kHelpFile; }

std::string page() {
    std::ifstream in(helpFile());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(HelpFile, LiesBesideTheProgramsAsAPageForTheBrowser) {
    ASSERT_TRUE(fs::is_regular_file(helpFile())) << helpFile();
    EXPECT_EQ(helpFile().extension(), ".html");
    EXPECT_NE(::access(helpFile().c_str(), X_OK), 0) << "an executable help file would be run, not opened";
    const std::string text = page();
    EXPECT_EQ(text.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(text.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(text.find("</html>"), std::string::npos);
}

TEST(HelpFile, EveryLinkInsideThePageLeadsToAPartOfIt) {
    const std::string text = page();
    std::set<std::string> ids;
    const std::regex id("id=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), id); it != std::sregex_iterator(); ++it)
        ids.insert((*it)[1]);
    const std::regex link("href=\"#([^\"]+)\"");
    int links = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator(); ++it, ++links)
        EXPECT_TRUE(ids.count((*it)[1])) << "#" << (*it)[1];
    EXPECT_GT(links, 0);
}

TEST(HelpFile, NamesTheProgramsAsTheyAreCalled) {
    const std::string text = page();
    for (const char* program : {parlune::names::kConfigurationProgram, parlune::names::kPlayerProgram,
                                parlune::names::kConverterProgram, parlune::names::kSetupProgram})
        EXPECT_NE(text.find(std::string("<code>") + program + "</code>"), std::string::npos) << program;
}

TEST(HelpFile, TheHelpCommandHandsItToTheDesktopsBrowser) {
    parlune::test::DesktopOpenerRecorder browser;
    Application->HelpFile = helpFile().string();
    EXPECT_TRUE(Application->HelpCommand(HELP_CONTENTS, 0));
    EXPECT_EQ(browser.waitForRun(), (std::vector<std::string>{helpFile().string()}));
    Application->HelpFile.clear();
}

// F1 in a window opens the page at the topic of the window's help context: each context
// has its part of the page, which says what the window is for.
TEST(HelpFile, EachWindowsHelpContextHasItsTopic) {
    const std::string text = page();
    const struct {
        int context;
        const char* names;   // what the topic is about, as the window is called
    } windows[] = {
        {parlune::help::kMainWindowContext, "The configuration window"},
        {parlune::help::kFavouritesContext, "favourites window"},
        {parlune::help::kPictureChooserContext, "picture chooser"},
        {parlune::help::kMoveDialogContext, "Move Picture"},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.context);
        const std::string anchor = "id=\"context-" + std::to_string(w.context) + "\"";
        const std::size_t at = text.find(anchor);
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(text.find(anchor, at + 1), std::string::npos) << "two topics for one context";
        const std::size_t end = text.find("</section>", at);
        ASSERT_NE(end, std::string::npos);
        EXPECT_NE(text.substr(at, end - at).find(w.names), std::string::npos);

        parlune::test::DesktopOpenerRecorder browser;
        Application->HelpFile = helpFile().string();
        EXPECT_TRUE(Application->HelpCommand(HELP_CONTEXT, w.context));
        EXPECT_EQ(browser.waitForRun(),
                  (std::vector<std::string>{parlune::test::DesktopOpenerRecorder::uri(helpFile()) + "#context-" +
                                            std::to_string(w.context)}));
        Application->HelpFile.clear();
    }
}

}  // namespace
