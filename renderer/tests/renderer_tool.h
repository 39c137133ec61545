// The fixture of the end-to-end tests: two small pictures that differ at
// every pixel as from.png and to.png, renders between them, raw frames.
#pragma once

#include "tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace duvivu::test {

inline constexpr int kW = 64, kH = 48;

class RendererTool : public ::testing::Test {
protected:
    void SetUp() override {
        from = PatternA(kW, kH);
        to = PatternB(kW, kH);
        ASSERT_TRUE(WritePngFile(dir / "from.png", from));
        ASSERT_TRUE(WritePngFile(dir / "to.png", to));
    }
    // A render of from.png -> to.png with extra arguments.
    RunResult Render(std::vector<std::string> args, const std::string& stdoutPath = "") {
        std::vector<std::string> all = {"render", dir / "from.png", dir / "to.png", "-q"};
        all.insert(all.end(), args.begin(), args.end());
        return RunTool(all, stdoutPath);
    }
    // The frames of a command's raw output (-o - is added), w x h each.
    std::vector<Image> RawFramesOf(std::vector<std::string> command, int w = kW, int h = kH) {
        const std::string raw = dir / "frames.raw";
        command.insert(command.end(), {"-o", "-"});
        const RunResult r = RunTool(command, raw);
        EXPECT_EQ(r.status, 0) << r.err;
        std::ifstream in(raw, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::filesystem::remove(raw);
        EXPECT_EQ(bytes.size() % (std::size_t(w) * std::size_t(h) * 4), 0u);
        return SplitRaw(bytes, w, h);
    }
    std::vector<Image> RawFrames(std::vector<std::string> args) {
        std::vector<std::string> all = {"render", dir / "from.png", dir / "to.png", "-q"};
        all.insert(all.end(), args.begin(), args.end());
        return RawFramesOf(all);
    }
    TempDir dir;
    Image from, to;
};

}  // namespace duvivu::test
