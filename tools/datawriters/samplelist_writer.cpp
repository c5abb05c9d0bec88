/*
 * Builds a sample list line by line. Every method ends in Line, which appends to lines_ and
 * returns the writer, so calls can be chained and their order is the order of the text.
 */
#include "tools/datawriters/samplelist_writer.h"

namespace datawriters {

SampleListWriter& SampleListWriter::Entry(int32_t number, const std::string& file, int32_t enabled, int32_t drift,
                                          int32_t loop)
{
    return Line(std::to_string(number) + " " + file + " " + std::to_string(enabled) + " " + std::to_string(drift) +
                " " + std::to_string(loop));
}

// Keeps the number in the list with the word NULL as its file and zeros for the rest.
SampleListWriter& SampleListWriter::Null(int32_t number) { return Entry(number, "NULL", 0, 0, 0); }

SampleListWriter& SampleListWriter::Comment(const std::string& text) { return Line("# " + text); }

SampleListWriter& SampleListWriter::Section(const std::string& word) { return Line("#ifdef " + word); }

SampleListWriter& SampleListWriter::EndSection() { return Line("#endif"); }

SampleListWriter& SampleListWriter::Line(const std::string& raw)
{
    lines_.Add(raw);
    return *this;
}

}  // namespace datawriters
