/*
 * Builds a bash script as one string by walking a CLI11 app. Each subcommand gives a word for the
 * first position and a case arm with its options; each option with fixed words gives an arm for
 * its values. In the script the value arms come first and return, so the word after --fit is
 * completed from its three values before options or file names are considered.
 */
#include "completion.h"

#include "../effects_list.h"

namespace duvivu::cli {
namespace {

// Options whose value is one of a few words.
struct Choices {
    const char* option;
    std::string words;
};

// Only the families come from the effects list. The other words are typed here and have to follow
// the checks in job.cpp by hand, such as the --fit names in CheckTransition.
std::vector<Choices> ValueChoices() {
    std::string families;
    for (const std::string& f : Families()) families += (families.empty() ? "" : " ") + f;
    return {
        {"--fit", "contain cover stretch"},
        {"--stretch-mode", "halftone coloroncolor blackonwhite whiteonblack"},
        {"--family", families},
        {"--format", "webp gif"},
        {"--rop", "SRCCOPY SRCPAINT SRCAND SRCINVERT SRCERASE NOTSRCCOPY NOTSRCERASE MERGECOPY MERGEPAINT PATCOPY "
                  "PATPAINT PATINVERT DSTINVERT BLACKNESS WHITENESS"},
        {"--effect", "none"},
    };
}

// Each name is written with a space before it. BashCompletion appends the result as it is or cuts
// the first space with substr(1), which needs at least one visible option per command.
std::string OptionNames(const CLI::App& app) {
    std::string out;
    for (const CLI::Option* o : app.get_options()) {
        if (o->get_group().empty()) continue;  // hidden
        for (const std::string& s : o->get_snames()) out += " -" + s;
        for (const std::string& l : o->get_lnames()) out += " --" + l;
    }
    return out;
}

}  // namespace

std::string BashCompletion(const CLI::App& app) {
    std::string commands, cases;
    // The empty filter asks for all subcommands; without an argument CLI11 would return those
    // parsed.
    for (const CLI::App* sub : app.get_subcommands({})) {
        commands += " " + sub->get_name();
        cases += "        " + sub->get_name() + ") options='" + OptionNames(*sub).substr(1) + "' ;;\n";
    }
    std::string values;
    for (const Choices& c : ValueChoices())
        values += "        " + std::string(c.option) + ") COMPREPLY=($(compgen -W '" + c.words + "' -- \"$cur\")); return ;;\n";
    return "# bash completion for duvivu (made by duvivu from its table of commands)\n"
           "_duvivu() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} options\n"
           "    if ((COMP_CWORD == 1)); then\n"
           "        COMPREPLY=($(compgen -W '" + commands.substr(1) + OptionNames(app) + "' -- \"$cur\"))\n"
           "        return\n"
           "    fi\n"
           "    case $prev in\n" + values +
           "    esac\n"
           "    case ${COMP_WORDS[1]} in\n" + cases +
           "        *) options='' ;;\n"
           "    esac\n"
           "    if [[ $cur == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
           "    else\n"
           "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
           "    fi\n"
           "}\n"
           "complete -o filenames -o bashdefault -F _duvivu duvivu\n";
}

}  // namespace duvivu::cli
