#define _GNU_SOURCE
#include "engine/platform/LineFormat.h"

#include <errno.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <wchar.h>

enum
{
    MaxPieces = 64, /* conversions of one line; a format with more is cut as vsnprintf cuts */
    MaxSpec = 32    /* "%-+ #0'I*.*lld" and the like */
};

static const char MarkerFormat[] = "[…%zu bytes…]";

/* The format's text before a conversion, then the conversion's own text. */
typedef struct
{
    const char* literal;
    size_t literalLength;
    char* text; /* owned; NULL for the format's text after its last conversion */
    size_t length;
    int name; /* a string the format quotes */
} Piece;

static int IsContinuation(char byte)
{
    return ((unsigned char)byte & 0xC0) == 0x80;
}

/* Formats one value with the conversion's spec and the '*' widths it took. */
#define PRINT_VALUE(out, size, value)                                                                        \
    (starCount == 0   ? snprintf(out, size, spec, value)                                                     \
     : starCount == 1 ? snprintf(out, size, spec, stars[0], value)                                           \
                      : snprintf(out, size, spec, stars[0], stars[1], value))

#define CONVERT_VALUE(value)                                                                                 \
    do                                                                                                       \
    {                                                                                                        \
        needed = PRINT_VALUE(NULL, 0, value);                                                                \
        if (needed < 0 || (piece->text = malloc((size_t)needed + 1)) == NULL)                                \
            return NULL;                                                                                     \
        PRINT_VALUE(piece->text, (size_t)needed + 1, value);                                                 \
    } while (0)

#define CONVERT(type)                                                                                        \
    do                                                                                                       \
    {                                                                                                        \
        type value = va_arg(*arguments, type);                                                               \
        CONVERT_VALUE(value);                                                                                \
    } while (0)

/* An integer of the type its length modifier gives ("hh" and "h" come as
 * int). */
#define CONVERT_INTEGER(plain, wideType, twiceType, maxType, sizeType, differenceType)                       \
    do                                                                                                       \
    {                                                                                                        \
        if (twice)                                                                                           \
            CONVERT(twiceType);                                                                              \
        else if (wide)                                                                                       \
            CONVERT(wideType);                                                                               \
        else if (size == 'j')                                                                                \
            CONVERT(maxType);                                                                                \
        else if (size == 'z' || size == 'Z')                                                                 \
            CONVERT(sizeType);                                                                               \
        else if (size == 't')                                                                                \
            CONVERT(differenceType);                                                                         \
        else                                                                                                 \
            CONVERT(plain);                                                                                  \
    } while (0)

static int IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

/* The conversion at the '%' formatted alone into the piece, with what it
 * takes of the arguments; returns where the format goes on, or NULL for a
 * conversion that cannot be formatted alone. */
static const char* FormatConversion(const char* at, va_list* arguments, int savedErrno, Piece* piece)
{
    const char* p = at + 1;
    p += strspn(p, "-+ #0'I");
    int stars[2] = {0, 0};
    int starCount = 0;
    if (*p == '*')
    {
        stars[starCount++] = va_arg(*arguments, int);
        p++;
    }
    while (IsDigit(*p))
        p++;
    if (*p == '$')
        return NULL; /* numbered arguments */
    if (*p == '.')
    {
        p++;
        if (*p == '*')
        {
            stars[starCount++] = va_arg(*arguments, int);
            p++;
        }
        while (IsDigit(*p))
            p++;
    }
    const char* modifier = p;
    p += strspn(p, "hlqLjzZt");
    const size_t modifierLength = (size_t)(p - modifier);
    const char conversion = *p;
    if (conversion == '\0' || modifierLength > 2 || (size_t)(p + 1 - at) >= MaxSpec)
        return NULL;
    char spec[MaxSpec];
    memcpy(spec, at, (size_t)(p + 1 - at));
    spec[p + 1 - at] = '\0';
    const int wide = modifierLength == 1 && modifier[0] == 'l';
    const int twice = (modifierLength == 2 && modifier[0] == 'l') ||
                      (modifierLength == 1 && (modifier[0] == 'q' || modifier[0] == 'L'));
    const char size = modifierLength == 1 ? modifier[0] : '\0';
    int needed = 0;
    switch (conversion)
    {
    case 'd':
    case 'i':
        CONVERT_INTEGER(int, long, long long, intmax_t, ssize_t, ptrdiff_t);
        break;
    case 'o':
    case 'u':
    case 'x':
    case 'X':
        CONVERT_INTEGER(unsigned int, unsigned long, unsigned long long, uintmax_t, size_t, ptrdiff_t);
        break;
    case 'c':
        if (wide)
            CONVERT(wint_t);
        else
            CONVERT(int);
        break;
    case 'C':
        CONVERT(wint_t);
        break;
    case 's':
        if (wide)
            CONVERT(const wchar_t*);
        else
            CONVERT(const char*);
        break;
    case 'S':
        CONVERT(const wchar_t*);
        break;
    case 'p':
        CONVERT(void*);
        break;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        if (size == 'L')
            CONVERT(long double);
        else
            CONVERT(double);
        break;
    case 'm':
    {
        /* glibc's own: errno's text, as the caller had it. */
        spec[p - at] = 's';
        const char* value = strerror(savedErrno);
        CONVERT_VALUE(value);
        break;
    }
    case '%':
        if ((piece->text = strdup("%")) == NULL)
            return NULL;
        needed = 1;
        break;
    default:
        return NULL; /* "%n", or nothing printf knows */
    }
    piece->length = (size_t)needed;
    piece->name = conversion == 's' && !wide && p[1] == '"';
    return p + 1;
}

/* The format cut into pieces, each conversion formatted alone; 0 when it
 * cannot be. */
static int Split(const char* format, va_list* arguments, int savedErrno, Piece* pieces, size_t* count)
{
    const char* at = format;
    *count = 0;
    for (;;)
    {
        if (*count == MaxPieces)
            return 0;
        Piece* piece = &pieces[(*count)++];
        memset(piece, 0, sizeof(*piece));
        const char* percent = strchr(at, '%');
        piece->literal = at;
        piece->literalLength = percent != NULL ? (size_t)(percent - at) : strlen(at);
        if (percent == NULL)
            return 1;
        const char* next = FormatConversion(percent, arguments, savedErrno, piece);
        if (next == NULL)
            return 0;
        /* Quoted: the format's own '"' on each side. */
        piece->name = piece->name && percent > format && percent[-1] == '"';
        at = next;
    }
}

/* The name in at most budget bytes: its beginning and its end, and between
 * them what was left out. */
static void Shorten(Piece* piece, size_t budget)
{
    const char* name = piece->text;
    const size_t length = piece->length;
    if (length <= budget)
        return;
    char marker[64];
    const size_t widestMarker = (size_t)snprintf(marker, sizeof(marker), MarkerFormat, length);
    size_t keep = budget > widestMarker ? budget - widestMarker : 0;
    size_t head, tail, markerLength;
    for (;;)
    {
        /* More of the end than of the beginning: a path's last names say
         * what it is. */
        head = keep / 3;
        while (head > 0 && IsContinuation(name[head]))
            head--;
        size_t tailStart = length - (keep - keep / 3);
        while (tailStart < length && IsContinuation(name[tailStart]))
            tailStart++;
        tail = length - tailStart;
        markerLength = (size_t)snprintf(marker, sizeof(marker), MarkerFormat, length - head - tail);
        if (head + markerLength + tail <= budget || keep == 0)
            break;
        keep--;
    }
    if (head + markerLength + tail >= length)
        return; /* marked, it would be no shorter: kept whole */
    char* shortened = malloc(head + markerLength + tail + 1);
    if (shortened == NULL)
        return;
    memcpy(shortened, name, head);
    memcpy(shortened + head, marker, markerLength);
    memcpy(shortened + head + markerLength, name + length - tail, tail);
    shortened[head + markerLength + tail] = '\0';
    free(piece->text);
    piece->text = shortened;
    piece->length = head + markerLength + tail;
}

/* Shortens the names so that the line fits: each keeps its whole length
 * while that is within an even share of the room the words leave, and the
 * longer ones share the rest evenly. */
static void FitNames(Piece* pieces, size_t count)
{
    size_t words = 0;
    size_t names = 0;
    for (size_t i = 0; i < count; i++)
    {
        words += pieces[i].literalLength;
        if (pieces[i].name)
            names++;
        else
            words += pieces[i].length;
    }
    if (names == 0 || words >= (size_t)Platform_LineLimit)
        return; /* no name to shorten, or the words are cut all the same */
    size_t left = (size_t)Platform_LineLimit - words;
    int whole[MaxPieces] = {0};
    for (size_t unassigned = names; unassigned > 0; unassigned--)
    {
        size_t shortest = count;
        for (size_t i = 0; i < count; i++)
            if (pieces[i].name && !whole[i] &&
                (shortest == count || pieces[i].length < pieces[shortest].length))
                shortest = i;
        if (pieces[shortest].length > left / unassigned)
        {
            size_t extra = left % unassigned;
            for (size_t i = 0; i < count; i++)
                if (pieces[i].name && !whole[i])
                    Shorten(&pieces[i], left / unassigned + (extra > 0 ? (extra--, 1) : 0));
            return;
        }
        whole[shortest] = 1;
        left -= pieces[shortest].length;
    }
}

/* The pieces one after the other, cut at the line's limit. */
static size_t Join(const Piece* pieces, size_t count, char* line)
{
    size_t length = 0;
    for (size_t i = 0; i < count; i++)
    {
        const char* parts[2] = {pieces[i].literal, pieces[i].text};
        const size_t lengths[2] = {pieces[i].literalLength, pieces[i].text != NULL ? pieces[i].length : 0};
        for (int part = 0; part < 2; part++)
        {
            const size_t room = (size_t)Platform_LineLimit - length;
            const size_t taken = lengths[part] < room ? lengths[part] : room;
            if (taken > 0)
                memcpy(line + length, parts[part], taken);
            length += taken;
        }
    }
    line[length] = '\0';
    return length;
}

size_t Platform_FormatLine(char* line, const char* format, va_list arguments)
{
    const int savedErrno = errno;
    va_list whole;
    va_copy(whole, arguments);
    const int written = vsnprintf(line, (size_t)Platform_LineLimit + 1, format, whole);
    va_end(whole);
    if (written < 0)
    {
        line[0] = '\0';
        errno = savedErrno;
        return 0;
    }
    if (written <= Platform_LineLimit)
        return (size_t)written;
    /* Too long: formatted again piece by piece, to find its names. */
    Piece pieces[MaxPieces];
    size_t count = 0;
    va_list each;
    va_copy(each, arguments);
    const int split = Split(format, &each, savedErrno, pieces, &count);
    va_end(each);
    size_t length = Platform_LineLimit; /* as vsnprintf cut it */
    if (split)
    {
        FitNames(pieces, count);
        length = Join(pieces, count, line);
    }
    for (size_t i = 0; i < count; i++)
        free(pieces[i].text);
    errno = savedErrno;
    return length;
}
