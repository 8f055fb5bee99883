#include "engine/platform/PlatformReport.h"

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
    char message[9216]; /* two whole paths and their words */
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(message, sizeof(message), format, arguments);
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
