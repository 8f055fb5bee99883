#include "engine/platform/PlatformReport.h"

#include <stdarg.h>
#include <stdio.h>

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
        reportFunction(message);
    else
        fprintf(stderr, "platform: %s\n", message); /* nothing of ours below to say it through */
}
