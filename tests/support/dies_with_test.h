// Helper processes a test starts (a sound server, a recorder) are killed with it, should
// it be killed itself (a time limit): left behind, they would hold on to the output of
// whoever ran the tests.
#pragma once

#include <QProcess>

#include <sys/prctl.h>

#include <csignal>

namespace zimo {

inline void dieWithTest(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

} // namespace zimo
