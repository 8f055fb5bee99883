/* What the platform layer has to say (a damaged device identity, a bad
 * setting, a save folder left alone) goes through one function: the
 * program's log once it gives one, from before main() on. Plain C, below
 * everything else of ours. */
#ifndef COBALT_KEEP_PLATFORM_REPORT_H
#define COBALT_KEEP_PLATFORM_REPORT_H

#ifdef __cplusplus
extern "C" {
#endif

/* Where the reports go: one message a call, without a trailing newline.
 * Null (the default) writes "platform: <message>" lines to stderr, made
 * visible as the log's are (VisibleText.h). */
typedef void (*Platform_ReportFunction)(const char* message);
void Platform_SetReportFunction(Platform_ReportFunction report);

/* One report, formatted as printf does into one line of the log, whose
 * names are shortened should it be too long (LineFormat.h). */
void Platform_Report(const char* format, ...) __attribute__((format(printf, 1, 2)));

#ifdef __cplusplus
}
#endif

#endif
