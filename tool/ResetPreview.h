// What DELETE would do, found out without changing anything: the schema steps the start would
// take, the procedure the dispatch would choose, and the rows each step would change.
#pragma once
#include <string>
#include <vector>

#include "PointReset.h"

struct TResetPreview {
  // The statements the start's schema preparation would send (none on a prepared database).
  std::vector<std::string> Preparation;
  bool WithSales = false;
  bool PerMember = false;
  long long Members = 0;              // members the per-member branch lists
  long long PointRecordsDeleted = 0;
  long long PointRecordsZeroed = 0;   // kept with their points set to 0 (without sales, per member)
  long long OpeningPointsZeroed = 0;
  long long AmountsCleaned = 0;       // records left with a NULL amount, which the clean-up sets to 0
  // An index of POINT_MASTER on (MEMBER_ID, SAL_DATE); empty when there is none.
  std::string MemberDateIndex;
  // Per-member branch: the time one member's search takes now, and as it would take with the
  // other index layout (milliseconds, averaged over a sample of the listed members); 0 when
  // not measured (all-members branch, nobody listed).
  double SearchMsWithoutIndex = 0;
  double SearchMsWithIndex = 0;
  int SearchSample = 0;
};

// The inputs must be valid (dates that convert, the end date filled); the queries run read-only
// statements only. Errors of the database are raised.
TResetPreview PreviewReset(TSQLConnection* connection, const TResetInputs& in);
// The statement that adds the index the per-member branch profits from.
extern const char kMemberDateIndexStatement[];
