/*
 * Orders two crash records field by field, the first difference deciding; zero means all three
 * fields match, in agreement with SameAs.
 */
#include "framework/CrashLog.h"

namespace Thornvale::UF {

int CrashReporterLog::CompareTo(const CrashReporterLog& other) const {
    // Not reduced to one: Exception against Error gives 4.
    int byType = static_cast<int>(type) - static_cast<int>(other.type);
    if (byType != 0) return byType;
    int byMessage = logString.compare(other.logString);
    if (byMessage != 0) return byMessage < 0 ? -1 : 1;
    int byStack = stackTrace.compare(other.stackTrace);
    return byStack < 0 ? -1 : (byStack > 0 ? 1 : 0);
}

}  // namespace Thornvale::UF
