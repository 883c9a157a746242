#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

// Which friend each row of the invite list shows statistics for. A row whose friend changes loses the last
// friend's statistics and waits for the new friend's; a friend is fetched once however many rows show them.
// Main thread only.
class CInviteRowAccounts
{
public:
    struct SChange
    {
        // Rows whose statistics stand for nobody now, or for a friend whose statistics are still to come.
        std::vector<std::size_t> cleared;
        // The accounts to fetch, each once, in row order.
        std::vector<std::string> fetches;
    };

    explicit CInviteRowAccounts(std::size_t rows) : m_accounts(rows) {}

    // The rows' friends now, row by row; an empty account or a row past the list is unused.
    SChange Assign(const std::vector<std::string> &accounts)
    {
        SChange change;
        for (std::size_t row = 0; row < m_accounts.size(); ++row)
        {
            const std::string account = row < accounts.size() ? accounts[row] : std::string();
            if (account == m_accounts[row])
                continue;
            m_accounts[row] = account;
            change.cleared.push_back(row);
            if (!account.empty() &&
                std::find(change.fetches.begin(), change.fetches.end(), account) == change.fetches.end())
                change.fetches.push_back(account);
        }
        return change;
    }

    // The rows showing that account; none for an empty one.
    std::vector<std::size_t> RowsOf(const std::string &account) const
    {
        std::vector<std::size_t> rows;
        for (std::size_t row = 0; !account.empty() && row < m_accounts.size(); ++row)
        {
            if (m_accounts[row] == account)
                rows.push_back(row);
        }
        return rows;
    }

private:
    std::vector<std::string> m_accounts;
};
