// Standard input as command lines: the bytes read are assembled into lines
// here, the same on every platform, and commands reach a running search.
#pragma once

constexpr int LineBufferSize = 65536;
constexpr int LineHeadSize = 16;

// The blanks that separate and pad the words of a command line.
inline bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The bytes read from standard input and not yet taken as lines.
struct InputBuffer {
    char bytes[LineBufferSize];
    int start, end;          // the held bytes are bytes[start..end)
    bool overlong;           // the line in progress outgrew the buffer: dropped up to its newline
    bool ended;              // the end of input (or a read error) was met
    char head[LineHeadSize]; // the first characters of an overlong line, blanks skipped
    int head_length;
};

enum class LineStatus {
    None,    // no whole line yet
    Line,    // a line was taken
    TooLong, // a line that did not fit was dropped; its head was taken
    End,     // the end of input, every line taken
};

extern InputBuffer input_buffer;

// Takes the next whole line held in the buffer into line (LineBufferSize
// characters), without its newline and a CR before it; never reads. A line
// of LineBufferSize characters or more is reported once and dropped.
LineStatus input_take(InputBuffer& input, char* line);
// The next line of standard input: with wait false only what has arrived.
LineStatus my_file_read_line(InputBuffer& input, char* line, bool wait);

// True when a whole line or the end of input is waiting; never blocks.
bool input_available();
