// The checks a CD author runs before pressing a disc (qvatool check): every data file the program
// reads is read here by the program's own readers, and what one file names in another is looked up
// as the program would look it up. Each problem is one line, "FILE: what is wrong", with FILE
// relative to the CD's root ("QVA/QVA/QVADemo/EN/Home/HomeF.dfm").
//
// Forms are created on the running application, so one must exist (headless will do). A damaged
// file is a finding, never the end of the check.
#pragma once

#include <string>
#include <vector>

namespace qva {

// Checks the CD whose root is the Windows folder cdRoot ("E:\", holding "access.tx"); answers
// the findings sorted, none for a clean CD. The program's settings and shared context are left
// pointing at that CD.
std::vector<std::string> CheckCd(const std::string& cdRoot);

}  // namespace qva
