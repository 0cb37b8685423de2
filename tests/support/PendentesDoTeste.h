#pragma once

class QObject;

// Owner of what a test leaves waiting for a later event (the hook on the next modal window): its
// children are freed when the test ends, so a hook a failed test never used cannot fire in the
// next one, whatever order the tests run in.
QObject& PendentesDoTeste();
