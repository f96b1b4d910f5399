/*
 * Holds the single process-wide AppSeams, created on first use.
 */
#include "base/app_seams.h"

AppSeams& AppSeams::instance()
{
    static AppSeams seams;
    return seams;
}
