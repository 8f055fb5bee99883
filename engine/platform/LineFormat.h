/* One line of the program's log, formatted so that what it says is never
 * lost to its length. A line is kept to Platform_LineLimit bytes (before it
 * is made visible, VisibleText.h): room for every line's words, but not for
 * every name a line may hold, since a path alone may take 4 KiB. A line
 * too long keeps its words whole, the reason above all, which comes after
 * the names: the names in it, each string the format quotes ("\"%s\""),
 * are shortened from their middle until it fits: a name within an even
 * share of the room the words leave stays whole, and the longer ones share
 * the rest alike. A shortened name keeps its beginning and its end (where
 * a path says what it is) and shows what was left out as "[…N bytes…]",
 * never splitting a UTF-8 character. Only a line whose words alone are
 * too long is cut, at its end, as vsnprintf cuts. Plain C, below
 * everything else of ours. */
#ifndef COBALT_KEEP_LINE_FORMAT_H
#define COBALT_KEEP_LINE_FORMAT_H

#include <stdarg.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum
{
    Platform_LineLimit = 1023
};

/* As vsnprintf into line, which holds Platform_LineLimit + 1 bytes, under
 * the rule above; returns the length written. A line that fits is exactly
 * what vsnprintf writes. A format with numbered arguments ("%1$s") or "%n"
 * is cut as vsnprintf cuts. */
size_t Platform_FormatLine(char* line, const char* format, va_list arguments)
    __attribute__((format(printf, 2, 0)));

#ifdef __cplusplus
}
#endif

#endif
