/*
 * Turns a message text into the lines, size and position of a box, measuring through the caller's
 * width function, so no font is needed here. Box_Layout has Box_Wrap split the text at newlines
 * and fold each line to the width inside the margins, then cuts what is too tall and centres the
 * box. Nothing is kept between calls.
 */
#include "platform/sdl/boxlayout.h"

#include <algorithm>

namespace platform {

namespace {

// Tabs become four spaces wherever they stand, with no tab stops. Only leading ones show in full,
// since WrapLine joins words with a single space.
std::string ExpandTabs(std::string_view line)
{
    std::string out;
    for (const char c : line) {
        if (c == '\t')
            out.append(4, ' ');
        else
            out.push_back(c);
    }
    return out;
}

// The longest start of the word that fits after the indent (one character at least),
// cut after a folder separator where one lets it.
size_t WordCut(const std::string& indent, std::string_view word, int maxWidth, const BoxTextWidth& width)
{
    // Starting at one makes WrapLine's loop advance even when a single character is wider than the
    // line.
    size_t fits = 1;
    while (fits < word.size() && width(indent + std::string(word.substr(0, fits + 1))) <= maxWidth)
        ++fits;
    // With ten characters fitting, "C:\games\data" is cut after nine, leaving "C:\games\" on this
    // line.
    const size_t separator = word.substr(0, fits).find_last_of("\\/");
    return separator != std::string_view::npos && separator + 1 < word.size() ? separator + 1 : fits;
}

void WrapLine(const std::string& line, int maxWidth, const BoxTextWidth& width, std::vector<std::string>& out)
{
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) {
        out.emplace_back();
        return;
    }
    std::string indent = line.substr(0, first);
    // An indent over half the width is dropped, as it would be repeated on every folded line: 60
    // of 100 goes, 50 stays.
    if (width(indent) * 2 > maxWidth)
        indent.clear();
    std::string current = indent;
    size_t at = first;
    while (at < line.size()) {
        const size_t end = std::min(line.find(' ', at), line.size());
        std::string_view word = std::string_view(line).substr(at, end - at);
        at = line.find_first_not_of(' ', end);
        if (at == std::string::npos)
            at = line.size();
        while (!word.empty()) {
            const bool fresh = current.size() == indent.size();
            const std::string joined = fresh ? current + std::string(word) : current + " " + std::string(word);
            if (width(joined) <= maxWidth) {
                current = joined;
                break;
            }
            // The word is tried again on a line of its own before it is cut; the second pass is
            // fresh, so this cannot repeat.
            if (!fresh) {
                out.push_back(current);
                current = indent;
                continue;
            }
            const size_t cut = WordCut(indent, word, maxWidth, width);
            out.push_back(indent + std::string(word.substr(0, cut)));
            word = word.substr(cut);
        }
    }
    if (current.size() > indent.size())
        out.push_back(current);
}

}  // namespace

std::vector<std::string> Box_Wrap(std::string_view text, int maxWidth, const BoxTextWidth& width)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t end = std::min(text.find('\n', start), text.size());
        WrapLine(ExpandTabs(text.substr(start, end - start)), maxWidth, width, out);
        if (end == text.size())
            break;
        start = end + 1;
    }
    // Blank lines go from both ends but stay between paragraphs; blank text gives no lines.
    const auto blank = [](const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; };
    while (!out.empty() && blank(out.back()))
        out.pop_back();
    const auto firstText = std::find_if_not(out.begin(), out.end(), blank);
    out.erase(out.begin(), firstText);
    return out;
}

BoxLayout Box_Layout(std::string_view text, int screenWidth, int screenHeight, int lineHeight,
                     const BoxTextWidth& width)
{
    BoxLayout box;
    const int mostWidth = std::max(1, std::min(screenWidth, kBoxMostWidth));
    box.lines = Box_Wrap(text, std::max(1, mostWidth - 2 * kBoxMargin), width);
    // Above the text, between it and the button, and below the button.
    const int frame = 3 * kBoxMargin + kBoxButtonHeight;
    // At least one line is kept, however low the screen.
    const auto fit = static_cast<size_t>(std::max(1, (screenHeight - frame) / std::max(1, lineHeight)));
    if (box.lines.size() > fit) {
        box.lines.resize(fit);
        // The notice takes the place of the last line that fits, so the height still holds.
        box.lines.back() = kBoxCutLine;
        box.cut = true;
    }
    int widest = kBoxButtonWidth;
    for (const std::string& line : box.lines)
        widest = std::max(widest, width(line));
    box.width = std::min(widest + 2 * kBoxMargin, mostWidth);
    box.height = static_cast<int>(box.lines.size()) * lineHeight + frame;
    box.x = std::max(0, (screenWidth - box.width) / 2);
    box.y = std::max(0, (screenHeight - box.height) / 2);
    // The button's place is relative to the box, not the screen.
    box.buttonX = (box.width - kBoxButtonWidth) / 2;
    box.buttonY = box.height - kBoxMargin - kBoxButtonHeight;
    return box;
}

}  // namespace platform
