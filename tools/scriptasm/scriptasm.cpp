/*
 * Turns script text into cells in one pass over its words, then fills in the jumps. A label
 * records the index of the next cell, and a jump emits a cell with operand 0 plus a pending entry,
 * because its label may come later in the text. The cells become bytes only after every check has
 * passed, so a failed result carries an error and no bytes.
 */
#include "tools/scriptasm/scriptasm.h"

#include <charconv>
#include <map>
#include <span>

#include "game/generic/script.h"

namespace scriptasm {
namespace {

struct Operator {
    std::string_view word;
    uint16_t number;
};
constexpr Operator kOperators[] = {
    {"and", NPL_AND}, {"not", NPL_NOT}, {"or", NPL_OR}, {">", NPL_GT},
    {"<", NPL_LT},    {"=", NPL_EQ},    {">=", NPL_GE}, {"<=", NPL_LE},
};

// from_chars takes no leading '+', hence the skip. The whole word must be used up, so "12x" is no
// number, and neither is a value too large for 64 bits.
bool ParseNumber(std::string_view s, int64_t& out)
{
    if (s.empty())
        return false;
    const char* first = s.data();
    if (*first == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size();
}

struct Pending {
    uint32_t cell;
    std::string label;
    int line;
};

}  // namespace

Result Assemble(std::string_view text)
{
    Result result;
    std::vector<NplCell> cells;
    std::map<std::string, uint32_t, std::less<>> labels;
    std::vector<Pending> jumps;
    bool expectLabel = false;
    int line = 1;
    // The line is captured by reference, so the message names whichever line is current when this
    // is called.
    auto fail = [&](const std::string& what) {
        result.error = "line " + std::to_string(line) + ": " + what;
        return result;
    };

    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '\n') {
            ++line;
            ++at;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            ++at;
            continue;
        }
        if (c == '#') {
            // Stops on the newline rather than past it, so that the main loop still counts the
            // line.
            while (at < text.size() && text[at] != '\n')
                ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r' &&
               text[end] != '\n' && text[end] != '#')
            ++end;
        const std::string_view word = text.substr(at, end - at);
        at = end;

        // Tested before anything else: the word after "jump" is a label name whatever it looks
        // like, so "jump end" looks for a label called end.
        if (expectLabel) {
            jumps.push_back({static_cast<uint32_t>(cells.size()), std::string(word), line});
            cells.push_back({0, NPL_JUMP, 0});
            expectLabel = false;
            continue;
        }
        // The only colon must come last: "loop:" defines a label, while "op:7" falls through to
        // the numbered forms. A label emits no cell.
        if (word.back() == ':' && word.size() > 1 && word.find(':') == word.size() - 1) {
            const std::string name(word.substr(0, word.size() - 1));
            if (!labels.emplace(name, static_cast<uint32_t>(cells.size())).second)
                return fail("label '" + name + "' defined twice");
            continue;
        }
        if (word == "jump") {
            expectLabel = true;
            continue;
        }
        if (word == "end" || word == ";") {
            cells.push_back({0, NPL_END, 0});
            continue;
        }
        bool isOperator = false;
        for (const Operator& op : kOperators)
            if (word == op.word) {
                cells.push_back({op.number, NPL_OPERATOR, 0});
                isOperator = true;
            }
        if (isOperator)
            continue;
        int64_t number = 0;
        if (word.starts_with("op:") || word.starts_with("call:")) {
            // The first letter tells the two prefixes apart and so how much to cut off: 5
            // characters for "call:", 3 for "op:".
            const bool call = word[0] == 'c';
            if (!ParseNumber(word.substr(call ? 5 : 3), number) || number < 0 || number > 0xFFFF)
                return fail("'" + std::string(word) + "' needs a number from 0 to 65535");
            cells.push_back({static_cast<uint16_t>(number), call ? NPL_CALL : NPL_OPERATOR, 0});
            continue;
        }
        if (ParseNumber(word, number)) {
            if (number < -32768 || number > 32767)
                return fail("literal " + std::string(word) + " is outside -32768..32767");
            // Negative literals are kept as 16-bit two's complement: -1 becomes 65535.
            cells.push_back({static_cast<uint16_t>(number & 0xFFFF), 0, 0});
            continue;
        }
        // Builtin names come last, so a word the assembler knows itself hides a builtin of the
        // same name.
        const int32_t builtin = Script_FindBuiltin(word);
        if (builtin < 0)
            return fail("unknown word '" + std::string(word) + "'");
        cells.push_back({static_cast<uint16_t>(builtin), NPL_CALL, 0});
    }
    if (expectLabel)
        return fail("'jump' needs a label");
    for (const Pending& j : jumps) {
        const auto found = labels.find(j.label);
        // Errors from here on should name the jump's line, not the last line of the text.
        line = j.line;
        if (found == labels.end())
            return fail("no label '" + j.label + "'");
        // Execution goes on at the cell after the operand, so a label on cell 0
        // cannot be reached by a jump.
        if (found->second == 0)
            return fail("a jump cannot reach cell 0 ('" + j.label + "')");
        // A label on cell 5 gives operand 4.
        cells[j.cell].operand = static_cast<uint16_t>(found->second - 1);
    }
    // With exactly 65536 cells, a label after the last one still gives operand 65535, which fits
    // 16 bits.
    if (cells.size() > 65536)
        return fail("more than 65536 cells");
    result.cells.resize(cells.size() * kNplCellBytes);
    for (uint32_t i = 0; i < cells.size(); ++i)
        Npl_WriteCell(result.cells, i, cells[i]);
    return result;
}

}  // namespace scriptasm
