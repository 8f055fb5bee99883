#include "engine/platform/PlatformReport.h"

#include "engine/platform/LineFormat.h"
#include "engine/platform/VisibleText.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

static Platform_ReportFunction reportFunction = NULL;

void Platform_SetReportFunction(Platform_ReportFunction report)
{
    reportFunction = report;
}

void Platform_Report(const char* format, ...)
{
    /* One line of the log, its names shortened should it be too long: the
     * log then takes it whole. */
    char message[Platform_LineLimit + 1];
    va_list arguments;
    va_start(arguments, format);
    Platform_FormatLine(message, format, arguments);
    va_end(arguments);
    if (reportFunction != NULL)
    {
        reportFunction(message);
        return;
    }
    /* Nothing of ours below to say it through: the line is made visible
     * here, as the log makes its own (VisibleText.h). */
    char line[sizeof(message) * Platform_VisibleBytesPerByte];
    Platform_VisibleText(message, strlen(message), line, sizeof(line));
    fprintf(stderr, "platform: %s\n", line);
}
