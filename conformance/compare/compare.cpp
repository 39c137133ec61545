// conformance-compare: the reference records (two runs of the Windows build
// under Wine) against ours, pixel for pixel.
//
//   conformance-compare [--all] KNOWN.md REF_A_DIR REF_B_DIR ACTUAL_DIR
//
// Every directory holds one FAMILY.bin per scenario family.  A record that
// the two reference runs disagree on is no reference and is left out.  One
// line per group of records ("group|frame" names): how many frames differ,
// how many pixels, and the first difference.  Groups that match a pattern
// of the known-differences list are counted apart; any other difference
// makes the exit status 1.
//
// The groups of the random programs ("random/SEED") are sequences: every
// call's record hashes a picture that all the calls before it made, so only
// a seed's first difference is a finding; the calls after it are not
// compared, unless it is a known difference in the call's values alone (the
// picture still agrees).  The note gives both sides' values.
#include <fnmatch.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// One picture, stored row by row: pixel (x, y) is px[y * width + x]. Equality includes the size,
// so 2x8 and 4x4 pictures with the same 16 values still differ.
struct Record {
    int width = 0, height = 0;
    std::vector<std::uint32_t> px;
    bool operator==(const Record& o) const { return width == o.width && height == o.height && px == o.px; }
};

// When truncated is set, the records read before the cut are kept and still compared. When present
// is false, the file could not be opened or lacks the expected header, and there are no records.
struct Family {
    std::vector<std::string> order;  // record names in the order written
    std::map<std::string, Record> records;
    bool present = false;
    bool truncated = false;
};

// Assembles a little-endian value byte by byte, independent of the host's byte order and of the
// alignment of p.
std::uint32_t Get32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// Reads an 8-byte header starting with DVCF, then records up to the end of the data: a 16-bit name
// length, the name, 32-bit width and height, and 32 bits per pixel, all little-endian.
Family Load(const std::filesystem::path& file) {
    Family fam;
    std::ifstream in(file, std::ios::binary);
    if (!in) return fam;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 8 || std::string(data.begin(), data.begin() + 4) != "DVCF") return fam;
    fam.present = true;
    std::size_t at = 8;
    while (at < data.size()) {
        if (at + 2 > data.size()) return fam.truncated = true, fam;
        const std::size_t len = data[at] | (std::size_t(data[at + 1]) << 8);
        at += 2;
        // The 8 bytes beyond the name are the width and height read just below.
        if (at + len + 8 > data.size()) return fam.truncated = true, fam;
        std::string name(data.begin() + long(at), data.begin() + long(at + len));
        at += len;
        Record r;
        r.width = int(Get32(&data[at]));
        r.height = int(Get32(&data[at + 4]));
        at += 8;
        // A negative dimension counts as zero, giving a record without pixels.
        const std::size_t n = std::size_t(std::max(r.width, 0)) * std::size_t(std::max(r.height, 0));
        if (at + 4 * n > data.size()) return fam.truncated = true, fam;
        r.px.resize(n);
        for (std::size_t i = 0; i < n; ++i) r.px[i] = Get32(&data[at + 4 * i]);
        at += 4 * n;
        // A repeated name keeps its first place in the order but takes the last picture read.
        if (!fam.records.count(name)) fam.order.push_back(name);
        fam.records[name] = std::move(r);
    }
    return fam;
}

struct Known {
    std::string pattern;
    bool used = false;
};

// Rows of the list's table whose first cell is a pattern in backquotes.
std::vector<Known> LoadKnown(const std::string& file) {
    std::vector<Known> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // A prefix test: rfind from position 0 can match only at the start. The prefix is three
        // characters long, so the pattern begins at index 3; a row "| `wipe*` | note |" yields
        // wipe*.
        if (line.rfind("| `", 0) != 0) continue;
        const std::size_t end = line.find('`', 3);
        if (end == std::string::npos) continue;
        out.push_back({line.substr(3, end - 3)});
    }
    return out;
}

// The pattern must match the whole "group|frame" name, so one meant for a whole group needs a
// wildcard for the frame. The first match wins, and a later overlapping pattern may therefore stay
// unused. The pointer refers into the vector, which must not grow while it is held.
Known* MatchKnown(std::vector<Known>& known, const std::string& name) {
    for (Known& k : known)
        if (fnmatch(k.pattern.c_str(), name.c_str(), 0) == 0) return &k;
    return nullptr;
}

std::string Hex(std::uint32_t v) {
    char b[12];
    std::snprintf(b, sizeof b, "%08X", unsigned(v));
    return b;
}

std::string ValuesText(const Record& r) {
    std::string out;
    for (std::size_t i = 0; i < r.px.size() && i < 48; ++i) {
        if (i) out += ' ';
        out += Hex(r.px[i]);
    }
    return out;
}

// A record's name without the marks in brackets a random program adds
// where Wine is known to depart: the two builds work a mark out from their
// own answers, so the same call may be marked on one side only.
std::string Unmarked(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size();) {
        if (name.compare(i, 2, " [") == 0) {
            const std::size_t end = name.find(']', i);
            if (end != std::string::npos) {
                i = end + 1;
                continue;
            }
        }
        out += name[i++];
    }
    return out;
}

struct GroupResult {
    std::string name;
    bool sequence = false, ended = false;
    int frames = 0, framesDiffering = 0, unreproducible = 0, known = 0, missing = 0, extra = 0;
    long long pixelsDiffering = 0;
    std::string first;
};

}  // namespace

int main(int argc, char** argv) {
    bool all = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--all") all = true;
        else args.push_back(argv[i]);
    }
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: %s [--all] KNOWN.md REF_A_DIR REF_B_DIR ACTUAL_DIR\n", argv[0]);
        return 2;
    }
    std::vector<Known> known = LoadKnown(args[0]);
    const std::filesystem::path refA = args[1], refB = args[2], actual = args[3];

    std::vector<std::string> families;
    for (const auto& e : std::filesystem::directory_iterator(refA))
        if (e.path().extension() == ".bin") families.push_back(e.path().stem().string());
    std::sort(families.begin(), families.end());

    int passed = 0, failed = 0, knownGroups = 0, noReference = 0;
    long long framesCompared = 0, sequenceCalls = 0;
    int sequences = 0;
    std::printf("%-52s %13s %10s  %s\n", "scenario", "frames", "pixels", "first difference");
    for (const std::string& family : families) {
        const Family a = Load(refA / (family + ".bin"));
        const Family b = Load(refB / (family + ".bin"));
        const Family ours = Load(actual / (family + ".bin"));
        if (!ours.present) std::printf("%s: no output from our build\n", family.c_str());
        if (ours.truncated) std::printf("%s: our output stops early (a crash?)\n", family.c_str());
        if (a.truncated || b.truncated) std::printf("%s: a reference run stops early\n", family.c_str());

        std::map<std::string, std::string> oursUnmarked;
        std::set<std::string> aUnmarked;
        for (const std::string& n : ours.order)
            if (n.rfind("random/", 0) == 0) oursUnmarked.emplace(Unmarked(n), n);
        for (const std::string& n : a.order)
            if (n.rfind("random/", 0) == 0) aUnmarked.insert(Unmarked(n));
        std::map<std::string, GroupResult> groups;
        std::vector<std::string> groupOrder;
        auto groupOf = [&](const std::string& name) -> GroupResult& {
            const std::string g = name.substr(0, name.find('|'));
            auto [it, fresh] = groups.try_emplace(g);
            if (fresh) {
                it->second.name = g;
                it->second.sequence = g.rfind("random/", 0) == 0;
                groupOrder.push_back(g);
            }
            return it->second;
        };
        for (const std::string& name : a.order) {
            GroupResult& g = groupOf(name);
            if (g.ended) continue;
            ++g.frames;
            const Record& ra = a.records.at(name);
            auto rb = b.records.find(name);
            if (rb == b.records.end() || !(rb->second == ra)) {
                ++g.unreproducible;
                continue;
            }
            auto ro = ours.records.find(name);
            if (ro == ours.records.end() && g.sequence)
                if (auto m = oursUnmarked.find(Unmarked(name)); m != oursUnmarked.end()) ro = ours.records.find(m->second);
            // Either side's marks name a known difference.
            const std::string oursName = ro != ours.records.end() ? ro->first : name;
            const std::string frame = name.substr(name.find('|') + 1);
            long long differing = 0;
            std::string first;
            if (ro == ours.records.end()) {
                ++g.missing;
                differing = (long long)ra.px.size();
                first = frame + ": missing";
            } else if (ro->second.width != ra.width || ro->second.height != ra.height) {
                differing = (long long)ra.px.size();
                first = frame + ": " + std::to_string(ro->second.width) + "x" + std::to_string(ro->second.height) +
                        " instead of " + std::to_string(ra.width) + "x" + std::to_string(ra.height);
            } else {
                for (std::size_t i = 0; i < ra.px.size(); ++i) {
                    if (ra.px[i] == ro->second.px[i]) continue;
                    if (differing++ == 0) {
                        const int x = int(i % std::size_t(ra.width)), y = int(i / std::size_t(ra.width));
                        first = frame + " (" + std::to_string(x) + "," + std::to_string(y) + "): expected " +
                                Hex(ra.px[i]) + ", ours " + Hex(ro->second.px[i]);
                    }
                }
                if (differing && g.sequence && ra.height == 1)
                    first += "\n      expected " + ValuesText(ra) + "\n      ours     " + ValuesText(ro->second);
            }
            ++framesCompared;
            if (g.sequence) ++sequenceCalls;
            if (differing == 0) continue;
            // A call's picture comes before its values: both are told.
            const bool picture = frame.size() > 8 && frame.compare(frame.size() - 8, 8, " picture") == 0;
            if (Known* k = MatchKnown(known, name) ? MatchKnown(known, name) : MatchKnown(known, oursName)) {
                k->used = true;
                ++g.known;
                // A known difference in a call's values alone leaves the
                // picture (the first value) as it should be: the calls after
                // it are still compared.
                const bool samePicture = !picture && ro != ours.records.end() && ro->second.height == 1 &&
                                         !ra.px.empty() && ro->second.px.size() == ra.px.size() &&
                                         ro->second.px[0] == ra.px[0];
                if (g.sequence && !picture && !samePicture) g.ended = true;
                continue;
            }
            if (g.sequence && !picture) g.ended = true;
            ++g.framesDiffering;
            g.pixelsDiffering += differing;
            if (g.first.empty()) g.first = first;
            else if (g.sequence) g.first += "\n      " + first;
        }
        // Frames only we wrote (a report or pause too many, say).
        for (const std::string& name : ours.order) {
            if (a.records.count(name)) continue;
            if (name.rfind("random/", 0) == 0 && aUnmarked.count(Unmarked(name))) continue;
            GroupResult& g = groupOf(name);
            if (g.ended) continue;
            if (MatchKnown(known, name)) continue;
            ++g.extra;
            ++g.framesDiffering;
            if (g.first.empty()) g.first = name.substr(name.find('|') + 1) + ": only in ours";
        }
        for (const std::string& gname : groupOrder) {
            const GroupResult& g = groups[gname];
            const bool noRef = g.unreproducible == g.frames && g.frames > 0;
            const char* status = g.framesDiffering ? "FAIL" : noRef ? "NOREF" : g.known ? "KNOWN" : "ok";
            if (g.sequence) ++sequences;
            if (g.framesDiffering) ++failed;
            else if (noRef) ++noReference;
            else if (g.known) ++knownGroups;
            else ++passed;
            if (!all && std::string(status) == "ok") continue;
            char frames[32];
            std::snprintf(frames, sizeof frames, "%d/%d", g.framesDiffering, g.frames);
            std::string note = g.first;
            if (g.unreproducible) note += " [" + std::to_string(g.unreproducible) + " frames without reference]";
            if (g.known) note += " [" + std::to_string(g.known) + " known]";
            if (g.extra) note += " [" + std::to_string(g.extra) + " extra]";
            std::printf("%-5s %-46s %13s %10lld  %s\n", status, gname.c_str(), frames, g.pixelsDiffering,
                        note.c_str());
        }
    }
    for (const Known& k : known)
        if (!k.used) std::printf("note: known difference `%s` did not occur\n", k.pattern.c_str());
    std::printf("%lld frames compared; %d groups known to differ, %d without reference\n", framesCompared,
                knownGroups, noReference);
    if (sequences)
        std::printf("random programs: %d seeds, %lld calls compared\n", sequences, sequenceCalls);
    std::printf("conformance: %d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
