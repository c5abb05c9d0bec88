/*
 * Makes the text of the two start-up files; DesktopTxt collects finished lines through its chained
 * calls and joins them, each with a line end, only when Text is called.
 */
#include "tools/datawriters/config_writer.h"

namespace datawriters {

std::string CountryIni(const std::string& language)
{
    return "# The language of texts, voices and pictures\nLanguage= " + language + "\n";
}

DesktopTxt& DesktopTxt::Comment(const std::string& text)
{
    return Line("# " + text);
}

DesktopTxt& DesktopTxt::Key(const std::string& key, const std::string& value, const std::string& argument)
{
    std::string line = key;
    // Empty words bring no blank either: "A", "" and "B" give "A B".
    for (const std::string* word : {&value, &argument})
        if (!word->empty())
            line += " " + *word;
    return Line(line);
}

DesktopTxt& DesktopTxt::Line(const std::string& text)
{
    lines_.push_back(text);
    return *this;
}

std::string DesktopTxt::Text() const
{
    std::string text;
    for (const std::string& line : lines_)
        text += line + "\n";
    return text;
}

}  // namespace datawriters
