// list: every effect code with its family and description.
#include "commands.h"

#include "../effects_list.h"

#include <iostream>
#include <memory>

namespace duvivu::cli {

CommandRun ListOptions(CLI::App& cmd) {
    struct ListJob {
        std::string family;
        bool json = false;
    };
    auto list = std::make_shared<ListJob>();
    cmd.add_option("--family", list->family, "only this family");
    cmd.add_flag("--json", list->json, "JSON for scripts");
    return [list]() -> Outcome {
        if (!list->family.empty() && !IsFamily(list->family)) {
            std::string all;
            for (const std::string& f : Families()) all += (all.empty() ? "" : ", ") + f;
            return Usage("no family '" + list->family + "' (families: " + all + ")");
        }
        if (list->json) {
            ListJson(std::cout, list->family);
        } else {
            ListText(std::cout, list->family);
        }
        return std::nullopt;
    };
}

}  // namespace duvivu::cli
