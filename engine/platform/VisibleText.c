#include "engine/platform/VisibleText.h"

#include <stdio.h>
#include <string.h>

/* How many bytes of valid UTF-8 start the text: 1 to 4, or 0 when its
 * first byte begins no valid sequence (a stray continuation byte, an
 * overlong form, a surrogate, a code point above U+10FFFF, a sequence cut
 * short). */
static size_t ValidSequenceLength(const unsigned char* text, size_t length)
{
    const unsigned char first = text[0];
    size_t needed = 0;
    unsigned char low = 0x80, high = 0xBF; /* the range of the second byte */
    if (first < 0x80)
        return 1;
    if (first >= 0xC2 && first <= 0xDF)
        needed = 2;
    else if (first >= 0xE0 && first <= 0xEF)
    {
        needed = 3;
        if (first == 0xE0)
            low = 0xA0; /* shorter forms are overlong */
        else if (first == 0xED)
            high = 0x9F; /* U+D800..U+DFFF are surrogates */
    }
    else if (first >= 0xF0 && first <= 0xF4)
    {
        needed = 4;
        if (first == 0xF0)
            low = 0x90;
        else if (first == 0xF4)
            high = 0x8F; /* nothing above U+10FFFF */
    }
    else
        return 0;
    if (length < needed || text[1] < low || text[1] > high)
        return 0;
    for (size_t i = 2; i < needed; i++)
        if (text[i] < 0x80 || text[i] > 0xBF)
            return 0;
    return needed;
}

/* The code point of a valid sequence of the given length. */
static unsigned CodePoint(const unsigned char* sequence, size_t length)
{
    static const unsigned char leadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    unsigned point = sequence[0] & leadBits[length];
    for (size_t i = 1; i < length; i++)
        point = point << 6 | (sequence[i] & 0x3Fu);
    return point;
}

/* The characters that show nothing of themselves yet change how a line
 * reads: Unicode's format characters (the bidirectional controls, which
 * would show a line in another order than it is written; the zero-width
 * spaces and joiners, the word joiner, the byte order mark, the soft
 * hyphen, the tags ...) and the line and paragraph separators. */
static const struct
{
    unsigned first, last;
} Invisible[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
    {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x2028, 0x202E},
    {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

static int IsInvisible(unsigned point)
{
    for (size_t i = 0; i < sizeof(Invisible) / sizeof(Invisible[0]); i++)
        if (point >= Invisible[i].first && point <= Invisible[i].last)
            return 1;
    return 0;
}

/* What is written as an escape: a control character, an invisible one, and
 * the backslash that begins every escape, so that none reads as another. */
static int IsEscaped(const unsigned char* sequence, size_t length)
{
    if (length == 1)
        return sequence[0] < 0x20 || sequence[0] == 0x7F || sequence[0] == '\\';
    const unsigned point = CodePoint(sequence, length);
    return (point >= 0x80 && point <= 0x9F) || IsInvisible(point);
}

/* The escape of one byte, terminated; returns its length. */
static size_t EscapeByte(unsigned char byte, char* escape)
{
    switch (byte)
    {
    case '\n':
        return (size_t)snprintf(escape, 5, "\\n");
    case '\r':
        return (size_t)snprintf(escape, 5, "\\r");
    case '\t':
        return (size_t)snprintf(escape, 5, "\\t");
    case '\\':
        return (size_t)snprintf(escape, 5, "\\\\");
    default:
        return (size_t)snprintf(escape, 5, "\\%03o", (unsigned)byte);
    }
}

size_t Platform_VisibleText(const char* text, size_t length, char* out, size_t outLength)
{
    if (outLength == 0)
        return 0;
    const unsigned char* bytes = (const unsigned char*)text;
    size_t written = 0;
    size_t at = 0;
    while (at < length)
    {
        size_t sequence = ValidSequenceLength(bytes + at, length - at);
        char piece[4 * Platform_VisibleBytesPerByte + 1];
        size_t pieceLength = 0;
        if (sequence != 0 && !IsEscaped(bytes + at, sequence))
        {
            memcpy(piece, bytes + at, sequence);
            pieceLength = sequence;
        }
        else
        {
            /* An escaped character is escaped whole; a byte that starts no
             * valid sequence alone, and what follows it is looked at anew. */
            if (sequence == 0)
                sequence = 1;
            for (size_t i = 0; i < sequence; i++)
                pieceLength += EscapeByte(bytes[at + i], piece + pieceLength);
        }
        if (written + pieceLength + 1 > outLength)
            break;
        memcpy(out + written, piece, pieceLength);
        written += pieceLength;
        at += sequence;
    }
    out[written] = '\0';
    return written;
}
