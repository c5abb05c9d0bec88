#pragma once
// The debug console: a secondary text output of fixed-font cells, white on black.
// The headless backend keeps what is drawn for tests; the SDL backend writes the
// rows that changed to standard error, the program's own text console.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The fixed font's cell in pixels.
constexpr int kConsoleCellWidth = 9;
constexpr int kConsoleCellHeight = 15;

class ConsoleWindow {
public:
    virtual ~ConsoleWindow() = default;
    // Opens the console, or moves an open one, at a desktop position with a client
    // size in pixels.
    virtual bool Open(std::string_view title, int x, int y, int width, int height) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Draws text with its top-left corner at pixel (x, y); characters below 32 show
    // as blanks. Any thread.
    virtual void DrawText(int x, int y, std::string_view text) = 0;
    // Shows what was drawn since the last call.
    virtual void Present() = 0;
};

// The cells both backends keep: rows of characters, grown as text is drawn, with
// the rows changed since the last Present marked.
class ConsoleCells {
public:
    void Clear();
    void Draw(int x, int y, std::string_view text);
    std::string Row(int row) const;
    int Rows() const;
    // The rows drawn into since the last call, in order.
    std::vector<int> TakeChanged();

private:
    static constexpr int kMaxCells = 1024;   // columns and rows kept at most
    mutable std::mutex mutex_;
    std::vector<std::string> rows_;
    std::vector<bool> changed_;
};

}  // namespace platform
