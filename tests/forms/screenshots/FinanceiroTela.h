#pragma once

// The finance lookups of the pictures registered once, each empty and open (nothing is fetched),
// with a connection that grants every right, the session's companies and user.
void PrepararFinanceiroTela();
