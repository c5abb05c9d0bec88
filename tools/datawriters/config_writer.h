#pragma once
// The game's line-based start-up files: country.ini and the developer configuration
// desktop.txt.

#include <string>
#include <vector>

namespace datawriters {

// country.ini naming one language ("English", "French", "German", "Spanish", "Italian").
std::string CountryIni(const std::string& language);

// desktop.txt built line by line.
class DesktopTxt {
public:
    DesktopTxt& Comment(const std::string& text);
    // "key value argument", the missing words left out.
    DesktopTxt& Key(const std::string& key, const std::string& value = "", const std::string& argument = "");
    // A line exactly as given.
    DesktopTxt& Line(const std::string& text);
    std::string Text() const;

private:
    std::vector<std::string> lines_;
};

}  // namespace datawriters
