/* Lines the game writes hold text it did not choose: the names of files
 * and folders a player made. A newline in such a name would start a line
 * that reads as the game's own, and an escape sequence would steer the
 * terminal of whoever reads the log (root's, when root runs the game), and
 * a right-to-left override would show the rest of the line in another
 * order than it is written. So every line is written in a visible form:
 * each control character (C0, DEL, C1), each invisible format character
 * (the bidirectional controls, the zero-width ones and the rest of
 * Unicode's format characters, and the line and paragraph separators) and
 * each byte that is not part of valid UTF-8 is written as a backslash
 * escape, "\n", "\r" and "\t" by name and the rest as three octal digits
 * per byte ("\033" for an escape, "\302\233" for the C1 CSI, "\342\200\256"
 * for U+202E, "\377" for a stray byte), and a backslash of the text's own
 * is written "\\", so that a name holding a backslash and an "n" never
 * reads as a newline. Everything else, letters of every script and their
 * marks included, is kept as it is.
 * Plain C, below everything else of ours. */
#ifndef COBALT_KEEP_VISIBLE_TEXT_H
#define COBALT_KEEP_VISIBLE_TEXT_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The most an escape makes of one byte: "\ooo". */
enum
{
    Platform_VisibleBytesPerByte = 4
};

/* Writes the visible form of the text's bytes into out, always terminated
 * (outLength > 0), and returns its length. What does not fit is cut at a
 * whole character or escape, never inside one. */
size_t Platform_VisibleText(const char* text, size_t length, char* out, size_t outLength);

#ifdef __cplusplus
}
#endif

#endif
