/*
 * Maps pixel positions onto a grid of text cells that grows as it is drawn on. Draw writes
 * characters into rows_ and marks the row in changed_, which is kept at the same length;
 * TakeChanged hands out the marks and resets them, so a change is reported to one caller. A single
 * mutex guards both vectors.
 */
#include "platform/console.h"

#include <algorithm>

namespace platform {

void ConsoleCells::Clear()
{
    std::lock_guard lock(mutex_);
    rows_.clear();
    changed_.clear();
}

void ConsoleCells::Draw(int x, int y, std::string_view text)
{
    // Tested before dividing, since division rounds toward zero: y = -5 would land in row 0.
    if (x < 0 || y < 0)
        return;
    const int row = y / kConsoleCellHeight;
    const int column = x / kConsoleCellWidth;
    if (row >= kMaxCells || column >= kMaxCells)
        return;
    std::lock_guard lock(mutex_);
    if (static_cast<int>(rows_.size()) <= row) {
        rows_.resize(static_cast<size_t>(row) + 1);
        changed_.resize(static_cast<size_t>(row) + 1, false);
    }
    std::string& r = rows_[static_cast<size_t>(row)];
    // Text is cut at the last column: ten characters at x = 9180 start in column 1020, so end is
    // 1024 and four are written.
    const size_t end = std::min<size_t>(static_cast<size_t>(column) + text.size(), kMaxCells);
    if (r.size() < end)
        r.resize(end, ' ');
    for (size_t i = static_cast<size_t>(column); i < end; ++i) {
        const auto c = static_cast<unsigned char>(text[i - static_cast<size_t>(column)]);
        r[i] = c < 32 ? ' ' : static_cast<char>(c);
    }
    changed_[static_cast<size_t>(row)] = true;
}

std::string ConsoleCells::Row(int row) const
{
    std::lock_guard lock(mutex_);
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return {};
    return rows_[static_cast<size_t>(row)];
}

int ConsoleCells::Rows() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(rows_.size());
}

std::vector<int> ConsoleCells::TakeChanged()
{
    std::lock_guard lock(mutex_);
    std::vector<int> out;
    for (size_t i = 0; i < changed_.size(); ++i)
        if (changed_[i]) {
            out.push_back(static_cast<int>(i));
            changed_[i] = false;
        }
    return out;
}

}  // namespace platform
