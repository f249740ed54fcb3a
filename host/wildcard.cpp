// host/wildcard.cpp: expansion of a wildcard file name against a directory.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "host/host.h"

namespace velt {

namespace {

bool HasWildcard(const std::string& Pattern) { return Pattern.find_first_of("*?[") != std::string::npos; }

// Matches one bracket class starting at Pattern[P] == '['; on success *End is
// the index after ']'. A class without ']' is a literal '['.
bool MatchClass(const std::string& Pattern, size_t P, char C, bool* Matched, size_t* End) {
    // P must index a '['. *Matched and *End are written only on a true return, which says the
    // class is closed, not that C belongs to it.
    size_t I = P + 1;
    bool Negate = I < Pattern.size() && (Pattern[I] == '!' || Pattern[I] == '^');
    if (Negate) ++I;
    bool Any = false;
    // First lets a ']' right after the '[' or the negation mark count as a member instead of the
    // end, so "[]a]" matches ']' or 'a'.
    bool First = true;
    while (I < Pattern.size() && (First || Pattern[I] != ']')) {
        First = false;
        char Low = Pattern[I];
        char High = Low;
        // A '-' forms a range only when a character other than ']' follows it; in "[a-]" it is an
        // ordinary member, so that class matches 'a' or '-'.
        if (I + 2 < Pattern.size() && Pattern[I + 1] == '-' && Pattern[I + 2] != ']') {
            High = Pattern[I + 2];
            I += 2;
        }
        if (C >= Low && C <= High) Any = true;
        ++I;
    }
    if (I >= Pattern.size()) return false;
    *Matched = Any != Negate;
    *End = I + 1;
    return true;
}

}  // namespace

bool HostMatchWildcard(const std::string& Pattern, const std::string& Name) {
    // Greedy match with one back-up point at the last '*': linear in practice,
    // at worst pattern length times name length.
    size_t P = 0, N = 0;
    size_t StarP = std::string::npos, StarN = 0;
    while (N < Name.size()) {
        if (P < Pattern.size()) {
            char Pc = Pattern[P];
            if (Pc == '*') {
                // The star starts out matching nothing. StarP remembers its place in the pattern
                // and StarN the end of the text it has taken so far.
                StarP = P++;
                StarN = N;
                continue;
            }
            if (Pc == '?') {
                ++P;
                ++N;
                continue;
            }
            if (Pc == '[') {
                bool Matched = false;
                size_t End = 0;
                // A closed class that does not match falls through to the back-up step below; only
                // an unclosed one is compared as a literal '['.
                if (MatchClass(Pattern, P, Name[N], &Matched, &End)) {
                    if (Matched) {
                        P = End;
                        ++N;
                        continue;
                    }
                } else if (Name[N] == '[') {
                    ++P;
                    ++N;
                    continue;
                }
            } else if (Pc == Name[N]) {
                ++P;
                ++N;
                continue;
            }
        }
        // On a mismatch, or with the pattern used up too early, the last star takes one more
        // character and matching resumes after it. "*ab" on "aab": 'b' fails against the second
        // 'a', so the star takes the first 'a' and "ab" then fits.
        if (StarP == std::string::npos) return false;
        P = StarP + 1;
        N = ++StarN;
    }
    while (P < Pattern.size() && Pattern[P] == '*') ++P;
    return P == Pattern.size();
}

AslStatus HostExpandWildcards(const std::string& Directory, const std::string& Pattern,
                              std::vector<std::string>* Names) {
    Names->clear();
    if (Pattern.empty()) return AE_OK;
    // The name is passed on without looking at the disk, so a file that does not exist is still
    // returned.
    if (!HasWildcard(Pattern)) {
        Names->push_back(Pattern);
        return AE_OK;
    }
    std::error_code Error;
    std::filesystem::directory_iterator It(std::filesystem::path(Directory.empty() ? std::string(".") : Directory), Error);
    // A directory that cannot be opened gives AE_OK with no names, the same result as no match.
    if (Error) return AE_OK;
    // Names starting with a dot are matched only when the pattern itself starts with one, so "*"
    // leaves them out.
    bool MatchHidden = Pattern[0] == '.';
    for (std::filesystem::directory_iterator End; It != End; It.increment(Error)) {
        if (Error) break;
        std::string Name = It->path().filename().string();
        if (Name[0] == '.' && !MatchHidden) continue;
        std::error_code TypeError;
        if (It->is_directory(TypeError)) continue;
        if (!HostMatchWildcard(Pattern, Name)) continue;
        // Checked before adding: 255 matches are still returned, and the 256th empties the list.
        if (Names->size() == HostMaxWildcardNames) {
            Names->clear();
            return AE_LIMIT;
        }
        Names->push_back(std::move(Name));
    }
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(Names->begin(), Names->end());
    return AE_OK;
}

}  // namespace velt
