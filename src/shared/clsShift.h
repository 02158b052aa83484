#pragma once
// The shifts' start hours and the server's clock, for the shift dialog's preselection.
class clsShift {
public:
    int ServerMin() const { return m_serverMin; }
    void setServerMin(int v) { m_serverMin = v; }
    int ServerHour() const { return m_serverHour; }
    void setServerHour(int v) { m_serverHour = v; }
    // Reads the start hours and the server's time: True when the shifts are set up, False
    // when the designed hours 7, 15 and 23 and the workstation's clock were taken instead.
    bool GetShiftTime();
    int ThirdMin() const { return m_thirdMin; }
    void setThirdMin(int v) { m_thirdMin = v; }
    int ThirdHour() const { return m_thirdHour; }
    void setThirdHour(int v) { m_thirdHour = v; }
    int SecondMin() const { return m_secondMin; }
    void setSecondMin(int v) { m_secondMin = v; }
    int SecondHour() const { return m_secondHour; }
    void setSecondHour(int v) { m_secondHour = v; }
    int FirstMin() const { return m_firstMin; }
    void setFirstMin(int v) { m_firstMin = v; }
    int FirstHour() const { return m_firstHour; }
    void setFirstHour(int v) { m_firstHour = v; }

private:
    int m_serverMin = 0;
    int m_serverHour = 0;
    int m_thirdMin = 0;
    int m_thirdHour = 0;
    int m_secondMin = 0;
    int m_secondHour = 0;
    int m_firstMin = 0;
    int m_firstHour = 0;
};

// The one shared record, created on first use; the main window releases it when it unloads.
clsShift& ShiftInfo();
void ReleaseShiftInfo();
