/*
 * Formats the building files as strings in memory. The definition writer is a chain: its key
 * methods put their words together and end in Line, which appends to lines_ and returns the
 * writer, so lines stand in call order and Text() may be read at any point. Keys are not checked
 * for being missing or repeated. The directory and mission lists are free functions that fill a
 * local TextLines in one pass.
 */
#include "tools/datawriters/building_writer.h"

namespace datawriters {

namespace {

// Each number brings its own leading blank, so the result joins straight onto a key: {3, 5} gives
// " 3 5" and an empty list gives "", leaving the bare key.
std::string BuildingNumbers(const std::vector<int32_t>& values)
{
    std::string s;
    for (int32_t v : values)
        s += " " + std::to_string(v);
    return s;
}

}  // namespace

std::string BuildingDirText(const std::vector<BuildingDirEntry>& entries, const std::string& comment)
{
    TextLines lines;
    // An empty comment adds no line, not even a bare "#".
    if (!comment.empty())
        lines.Add("# " + comment);
    for (const BuildingDirEntry& e : entries)
        lines.Add(std::to_string(e.id) + " " + e.dir + " " + e.kind);
    return lines.text;
}

BuildingDefWriter& BuildingDefWriter::Name(const std::string& name) { return Line("NAME " + name); }
BuildingDefWriter& BuildingDefWriter::Side(const std::string& word) { return Line("SIDE " + word); }
BuildingDefWriter& BuildingDefWriter::Size(int32_t width, int32_t height)
{
    return Line("SIZE " + std::to_string(width) + " " + std::to_string(height));
}
BuildingDefWriter& BuildingDefWriter::CreationTime(int32_t ticks) { return Line("CREATION_TIME " + std::to_string(ticks)); }
BuildingDefWriter& BuildingDefWriter::ViewScale(int32_t scale) { return Line("VIEWSCALE " + std::to_string(scale)); }
BuildingDefWriter& BuildingDefWriter::Destroy() { return Line("DESTROY"); }
BuildingDefWriter& BuildingDefWriter::Damage(int32_t level) { return Line("DAMAGE " + std::to_string(level)); }
BuildingDefWriter& BuildingDefWriter::Main(const std::string& sprite) { return Line("MAIN").Line(sprite); }

BuildingDefWriter& BuildingDefWriter::Section(int32_t section, const std::string& mode,
                                              const std::vector<std::string>& frames)
{
    // The count comes from the list, so it matches the frame lines below: section 2, mode "M" and
    // three frames give "SECTION 2 3 M".
    Line("SECTION " + std::to_string(section) + " " + std::to_string(frames.size()) + " " + mode);
    for (const std::string& f : frames)
        Line(f);
    return *this;
}

BuildingDefWriter& BuildingDefWriter::Event(int32_t event, const std::vector<std::string>& frames)
{
    Line("EVENT " + std::to_string(event) + " " + std::to_string(frames.size()));
    for (const std::string& f : frames)
        Line(f);
    return *this;
}

BuildingDefWriter& BuildingDefWriter::Quarter(int32_t quarter, const std::string& sprite)
{
    return Line("QUARTER " + std::to_string(quarter)).Line(sprite);
}
BuildingDefWriter& BuildingDefWriter::HumanHit(const std::vector<int32_t>& values) { return Line("HUMAN_HIT" + BuildingNumbers(values)); }
BuildingDefWriter& BuildingDefWriter::AlienHit(const std::vector<int32_t>& values) { return Line("ALIEN_HIT" + BuildingNumbers(values)); }
BuildingDefWriter& BuildingDefWriter::ConstructionFrame(const std::string& sprite)
{
    return Line("CONSTRUCTION_FRAME").Line("-").Line(sprite);
}

BuildingDefWriter& BuildingDefWriter::Collision(int32_t columns, const std::vector<std::vector<int32_t>>& rows)
{
    return Line("COLLISION").Data(columns, rows);
}
BuildingDefWriter& BuildingDefWriter::MudTile(int32_t columns, const std::vector<std::vector<int32_t>>& rows)
{
    return Line("MUD_TILE").Data(columns, rows);
}

// The header repeats columns as passed; it is not compared with the length of the rows.
BuildingDefWriter& BuildingDefWriter::Data(int32_t columns, const std::vector<std::vector<int32_t>>& rows)
{
    Line("DATA " + std::to_string(columns) + " " + std::to_string(rows.size()));
    // The row is taken by value because it is resized; the caller's grid stays as it was.
    for (std::vector<int32_t> row : rows) {
        // The resize also cuts: {1, 2} gets fourteen zeros, while a row of 18 loses its last two
        // numbers.
        row.resize(16, 0);
        // Drops the leading blank; with 16 numbers the text cannot be empty, so substr(1) is in
        // range.
        Line(BuildingNumbers(row).substr(1));
    }
    return *this;
}

BuildingDefWriter& BuildingDefWriter::Line(const std::string& raw)
{
    lines_.Add(raw);
    return *this;
}

std::string BuildingListText(const std::vector<std::string>& names)
{
    TextLines lines;
    lines.Add("# buildings of this mission");
    for (const std::string& n : names)
        lines.Add(n);
    return lines.text;
}

}  // namespace datawriters
