// duvivu gallery as a user runs it: the site holds a preview of exactly the
// listed codes of the families asked for, every picture decodes, and the
// output directory is only ever replaced whole.  (The pages themselves are
// tested in Chromium by tests/browser.)
#include "renderer_tool.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace duvivu::test {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::set<std::string> Matches(const std::string& text, const std::string& pattern) {
    std::set<std::string> out;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        out.insert((*it)[1].str());
    return out;
}

TEST_F(RendererTool, GalleryHoldsAPreviewOfEveryListedCodeOfItsFamilies) {
    const std::string site = dir / "site";
    const RunResult r = RunTool({"gallery", site, "-q", "--frames", "6", "--size", "48x27", "-j", "3", "--family",
                                 "fades", "--family", "checkerboards"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::string> want;
    for (const char* family : {"fades", "checkerboards"}) {
        const auto doc = nlohmann::json::parse(RunTool({"list", "--json", "--family", family}).out);
        for (const auto& e : doc.at("effects")) want.insert(std::to_string(e.at("code").get<int>()));
    }
    const std::string index = ReadText(site + "/index.html");
    EXPECT_EQ(Matches(index, "data-code=\"(\\d+)\""), want);
    EXPECT_EQ(Matches(index, "src=\"previews/(\\d+)\\.webp\""), want);
    std::set<std::string> previews;
    for (const auto& entry : fs::directory_iterator(site + "/previews")) {
        previews.insert(entry.path().stem().string());
        Animation anim;
        ASSERT_TRUE(DecodeWebp(entry.path().string(), anim)) << entry.path();
        // Six frames at 15 fps (the encoder merges frames that repeat).
        ASSERT_GE(anim.frames.size(), 2u) << entry.path();
        EXPECT_EQ(anim.endMs.back(), 400) << entry.path();
        EXPECT_EQ(anim.frames[0].width, 48);
        EXPECT_EQ(anim.frames[0].height, 27);
    }
    EXPECT_EQ(previews, want);
    // The pages of stills, each picture it shows written and decoding.
    const struct {
        const char* page;
        std::size_t count;
    } pages[] = {{"gradients.html", 36}, {"fills.html", 7}, {"text.html", 12}, {"shapes.html", 80}};
    const std::string copies = dir / "copies";
    fs::create_directory(copies);
    for (const auto& p : pages) {
        const std::string html = ReadText(site + "/" + p.page);
        const auto stills = Matches(html, "src=\"(stills/[^\"]+\\.png)\"");
        EXPECT_EQ(stills.size(), p.count) << p.page;
        for (const std::string& s : stills) {
            Image img;
            EXPECT_TRUE(ReadPngFile(site + "/" + s, img)) << s;
        }
        // The first and the last copy button of the page: the command draws
        // exactly the still beside it.
        std::vector<std::pair<std::string, std::string>> tiles;  // still, command
        const std::regex tile("src=\"(stills/[^\"]+)\"[^]*?data-command=\"([^\"]+)\"");
        for (auto it = std::sregex_iterator(html.begin(), html.end(), tile); it != std::sregex_iterator(); ++it)
            tiles.emplace_back((*it)[1].str(), (*it)[2].str());
        ASSERT_EQ(tiles.size(), p.count) << p.page;
        for (const auto& [still, quoted] : {tiles.front(), tiles.back()}) {
            std::string command = std::regex_replace(quoted, std::regex("&quot;"), "\"");
            command = std::regex_replace(command, std::regex("&amp;"), "&");
            ASSERT_EQ(command.rfind("duvivu ", 0), 0u) << command;
            const RunResult run =
                RunProgram("sh", {"-c", "cd '" + copies + "' && '" + std::string(DUVIVU_EXE) + "'" + command.substr(6)});
            ASSERT_EQ(run.status, 0) << command << ": " << run.err;
            Image want, got;
            ASSERT_TRUE(ReadPngFile(site + "/" + still, want)) << still;
            ASSERT_TRUE(ReadPngFile(copies + "/" + fs::path(still).filename().string(), got)) << command;
            EXPECT_EQ(got.width, want.width) << command;
            EXPECT_TRUE(SameRgb(got, want)) << command;
        }
    }
    for (const char* asset : {"gallery.css", "gallery.js"}) EXPECT_GT(fs::file_size(site + "/" + asset), 100u);
}

// An existing non-empty directory is refused without -y and left as it was;
// with -y the site is written into it, an earlier site's pictures replaced
// and other files kept.
TEST_F(RendererTool, GalleryWritesIntoAFullDirectoryOnlyWithYes) {
    const std::string site = dir / "site";
    fs::create_directories(site + "/previews");
    std::ofstream(site + "/mine.txt") << "keep";
    std::ofstream(site + "/previews/99999.webp") << "an earlier site's";
    const std::vector<std::string> small = {"-q", "--frames", "2", "--size", "32x18", "--no-stills", "--family",
                                            "spiral_throws"};
    std::vector<std::string> args = {"gallery", site};
    args.insert(args.end(), small.begin(), small.end());
    RunResult r = RunTool(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "duvivu: '" + site + "' is not empty (use -y to write into it)\n");
    EXPECT_FALSE(fs::exists(site + "/index.html"));

    args.push_back("-y");
    r = RunTool(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(site + "/mine.txt"));
    EXPECT_FALSE(fs::exists(site + "/previews/99999.webp"));
    EXPECT_TRUE(fs::exists(site + "/previews/17001.webp"));
    EXPECT_FALSE(fs::exists(site + "/gradients.html"));  // --no-stills
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(site)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"gallery.css", "gallery.js", "index.html", "mine.txt", "previews"}));

    r = RunTool({"gallery", dir / "other", "-q", "--family", "nonesuch"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("nonesuch"), std::string::npos) << r.err;
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"from.png", "site", "to.png"}));
}

// Ctrl-C while the previews are being made leaves nothing: not the half
// site, nor the directory this run made for it.
TEST_F(RendererTool, GalleryInterruptedLeavesNothing) {
    const std::string site = dir / "site";
    // Interrupted once some previews are written (in the hidden directory).
    const int status = InterruptTool({"gallery", site, "-q", "-j", "2", "--size", "320x180"}, [&] {
        bool some = false;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(site, ec))
            if (e.path().filename().string().rfind(".gallery-partial-", 0) == 0)
                some = std::distance(fs::directory_iterator(e.path() / "previews", ec), {}) >= 3;
        return some;
    });
    EXPECT_EQ(status, 130);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"from.png", "to.png"}));
}

}  // namespace
}  // namespace duvivu::test
