// Construction and the reply slots.
#include <cstring>

#include "corvel/corvel.h"
#include "module_state.h"

using namespace corvel::detail;

CCorvelApp::CCorvelApp()
    : m_nEnumIndex(0), m_osRead{}, m_dwEvtMask(0), m_nMatchCount(0), m_hRegKey(0) {
    std::memset(m_nMatchIndex, 0, sizeof m_nMatchIndex);
    std::memset(m_nOtherIndex, 0, sizeof m_nOtherIndex);
    m_bConnectFlag = 0;
    m_bGetOverResultWait = 0;
    g_strVersionData.clear();
    g_strReaderIdData.clear();
}

CCorvelApp::~CCorvelApp() = default;

bool CCorvelApp::InitInstance() {
    return true;
}

std::string CCorvelApp::GetCOM() {
    return m_strCOM;
}

int CCorvelApp::SetCMDData(unsigned nType, std::string& strData) {
    switch (nType) {
        case 1:
            g_strVersionData = strData;
            return strData.find('V') == 1 ? 1 : 0;
        case 2:
            g_strReaderIdData = strData;
            return 1;
        case 16:
            m_strRmcData = strData;
            return 1;
        default:
            if ((nType >= 3 && nType <= 10) || nType == 255) m_strCmdData = strData;
            return 1;
    }
}

std::string CCorvelApp::GetCMDData(unsigned nType) {
    switch (nType) {
        case 1:
            return g_strVersionData;
        case 2:
            return g_strReaderIdData;
        case 16:
            return m_strRmcData;
        default:
            if ((nType >= 3 && nType <= 10) || nType == 255) return m_strCmdData;
            return {};
    }
}
