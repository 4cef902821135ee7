// The help service: the help file format, the help text the program ships (every link and
// picture resolves), and where WinHelp looks for a file.
#include "platform/dlg/help.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace qb {
namespace {

// Has no trailing slash, because the tests compare it literally with the directory that
// LoadHelpFile records.
const std::string kHelpDirectory = std::string(QB_TEST_DIR) + "/../resources/help";

TEST(HelpFileTest, TopicsLinksPicturesAndParagraphs) {
    // Mixes CRLF and LF endings on purpose and ends without a line break, so the last paragraph
    // must be closed by the end of the text.
    const std::string text =
        "# a comment\r\n"
        "text before the first topic is ignored\n"
        "== index | 目次\r\n"
        "first line\r\n"
        "second line\n"
        "\n"
        "-> modes | 表示モード\n"
        "!! mode1.png | 白黒線画\n"
        "!! ../secret.png | refused\n"
        "!! sub/x.png | refused\n"
        "== modes\n"
        "# comments inside a topic too\n"
        "last paragraph";
    HelpDocument doc;
    ASSERT_TRUE(ParseHelpText(text, &doc));
    ASSERT_EQ(doc.topics.size(), 2u);
    const HelpTopic& index = doc.topics[0];
    EXPECT_EQ(index.id, "index");
    EXPECT_EQ(index.title, "目次");
    // Paragraph, link and one picture: the two pictures whose names contain a slash are dropped
    // without making the parse fail.
    ASSERT_EQ(index.blocks.size(), 3u);
    EXPECT_EQ(index.blocks[0].kind, HelpBlock::Kind::Paragraph);
    // Adjacent lines form one paragraph joined by a line feed, with the carriage returns gone. The
    // blank line ends it.
    EXPECT_EQ(index.blocks[0].text, "first line\nsecond line");
    EXPECT_EQ(index.blocks[1].kind, HelpBlock::Kind::Link);
    EXPECT_EQ(index.blocks[1].target, "modes");
    EXPECT_EQ(index.blocks[1].text, "表示モード");
    EXPECT_EQ(index.blocks[2].kind, HelpBlock::Kind::Picture);
    EXPECT_EQ(index.blocks[2].target, "mode1.png");
    // A heading without a "|" part uses its id as the title.
    EXPECT_EQ(doc.topics[1].title, "modes");
    ASSERT_EQ(doc.topics[1].blocks.size(), 1u);
    EXPECT_EQ(doc.topics[1].blocks[0].text, "last paragraph");

    EXPECT_EQ(FindHelpTopic(doc, "modes"), 1);
    EXPECT_EQ(FindHelpTopic(doc, "nothing"), -1);
    EXPECT_EQ(HelpTopicFor(doc, HELP_INDEX, 0), 0);
    // A context number is used as an index into the topics; 9 is past the two there are and falls
    // back to the first.
    EXPECT_EQ(HelpTopicFor(doc, HELP_CONTEXT, 1), 1);
    EXPECT_EQ(HelpTopicFor(doc, HELP_CONTEXT, 9), 0);

    EXPECT_FALSE(ParseHelpText("no topic at all\n", &doc));
    // The length is given because the text starts with a zero byte, which would otherwise end it
    // at once. Its heading has no id and so opens no topic.
    EXPECT_FALSE(ParseHelpText(std::string("\0\xff\n==\n", 6), &doc));
}

TEST(HelpFileTest, TheShippedHelpResolvesEveryLinkAndPicture) {
    HelpDocument doc;
    ASSERT_TRUE(LoadHelpFile(kHelpDirectory + "/qb.hlp", &doc));
    EXPECT_EQ(doc.directory, kHelpDirectory);
    EXPECT_EQ(doc.topics[0].id, "index");
    // Gathers the pictures that topics really refer to, so the loop at the end fails for a mode
    // picture that no topic shows, even if its file exists.
    std::set<std::string> pictures;
    for (const HelpTopic& topic : doc.topics) {
        for (const HelpBlock& block : topic.blocks) {
            if (block.kind == HelpBlock::Kind::Link) {
                EXPECT_GE(FindHelpTopic(doc, block.target), 0)
                    << topic.id << " -> " << block.target;
            }
            if (block.kind == HelpBlock::Kind::Picture) {
                EXPECT_TRUE(std::filesystem::is_regular_file(doc.directory + "/" + block.target))
                    << block.target;
                pictures.insert(block.target);
            }
        }
    }
    for (int mode = 1; mode <= 7; ++mode)
        EXPECT_EQ(pictures.count("mode" + std::to_string(mode) + ".png"), 1u) << mode;
}

TEST(WinHelpTest, LooksBesideTheProgramUnlessToldOtherwise) {
    ClearHelpRequests();
    // The test program's own folder: no help file was put there.
    const std::string own = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    // A bare name is looked up beside the executable, an absolute path is kept, and an empty name
    // stays empty.
    EXPECT_EQ(HelpFilePath("qb.hlp"), own + "/qb.hlp");
    EXPECT_EQ(HelpFilePath("/elsewhere/x.hlp"), "/elsewhere/x.hlp");
    EXPECT_EQ(HelpFilePath(""), "");
    SetHelpDirectory(kHelpDirectory);
    EXPECT_TRUE(WinHelp(HWND(), "qb.hlp", HELP_INDEX, 0));
    EXPECT_FALSE(WinHelp(HWND(), "missing.hlp", HELP_INDEX, 0));
    // The help directory is shared by the whole process, so it is put back before the checks that
    // could end the test early.
    SetHelpDirectory("");
    // The failed request is recorded too, which makes two.
    ASSERT_EQ(HelpRequests().size(), 2u);
    EXPECT_EQ(HelpRequests()[0].path, kHelpDirectory + "/qb.hlp");
    ClearHelpRequests();
}

}  // namespace
}  // namespace qb
