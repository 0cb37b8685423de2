/*
 * Starts the shared test cluster, connects to it and checks that a plain query is answered by a
 * PostgreSQL server of major version 15.
 */
#include "support/PgTestCluster.h"

#include <gtest/gtest.h>

// The private cluster the database tests stand on.
TEST(PgTestCluster, StartsAndAnswers)
{
    auto& cluster = PgTestCluster::instance();
    ASSERT_TRUE(cluster.available()) << cluster.error().toStdString();
    auto conn = cluster.connect();
    ASSERT_TRUE(conn);
    auto r = PgTestCluster::exec(conn.get(), "select version()");
    EXPECT_NE(std::string(PQgetvalue(r.get(), 0, 0)).find("PostgreSQL 15"), std::string::npos);
}
