// list: every effect code the library runs, with its family and description.
#include "commands.h"

#include "../effects_list.h"

#include <iostream>
#include <memory>

namespace duvivu::cli {

// Binds the filter options to a job and returns a closure that checks the family, joins the search
// words and prints the matching codes to standard output as text or JSON. An unknown family ends
// in a usage error that lists the valid ones, before anything is printed.
CommandRun ListOptions(CLI::App& cmd) {
    struct ListJob {
        ListFilter filter;
        std::vector<std::string> words;
        bool json = false;
    };
    auto list = std::make_shared<ListJob>();
    cmd.add_option("--family", list->filter.family, "only this family");
    cmd.add_option("--search", list->words,
                   "only codes every word matches: digits match the start of the code, other words the description "
                   "or the family")
        ->expected(1, -1);
    cmd.add_flag("--json", list->json, "JSON for scripts");
    return [list]() -> Outcome {
        if (!list->filter.family.empty() && !IsFamily(list->filter.family)) {
            std::string all;
            for (const std::string& f : Families()) all += (all.empty() ? "" : ", ") + f;
            return Usage("no family '" + list->filter.family + "' (families: " + all + ")");
        }
        // Joins the words into one string, so 150 and closing become "150 closing ". It appends to
        // the job itself, so the closure is meant to run once.
        for (const std::string& w : list->words) list->filter.search += w + " ";
        if (list->json) {
            ListJson(std::cout, list->filter);
        } else {
            ListText(std::cout, list->filter);
        }
        return std::nullopt;
    };
}

}  // namespace duvivu::cli
