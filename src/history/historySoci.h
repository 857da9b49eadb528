// SOCI for the history's own files. Debian builds SOCI with its Boost
// integration switched on in soci-config.h, which makes soci.h include Boost
// headers the package does not depend on. The history binds only strings and
// integers, so the integration is switched off here: it adds templates only,
// nothing the libraries' types depend on.
#pragma once

#include <soci/soci-config.h>
#undef SOCI_HAVE_BOOST
#undef SOCI_HAVE_BOOST_DATE_TIME

#include <soci/postgresql/soci-postgresql.h>
#include <soci/soci.h>
#include <soci/sqlite3/soci-sqlite3.h>
