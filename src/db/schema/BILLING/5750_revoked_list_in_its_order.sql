-- The revoked lines before today are read a page at a time in the list's order (assessed day,
-- assessment number and item): this index holds that order for the revoked lines, so a page is
-- read from where the last one ended. It holds only lines with an assessed day, which a page's
-- range on that day names: today's revoked lines, found by the day they were revoked, keep to
-- the index of that day rather than walk every revoked line in this order.
CREATE INDEX BILLING.ixCashAssessmentRevokedOrder ON tbCashAssessment(TransDate, RefNum, ItemID)
    WHERE RecordStatus = 'R' AND TransDate IS NOT NULL;
