-- Issues of the dialysis station's requests carry a tag, so its own slips can be told apart.
ALTER TABLE tbInvStockCard ADD COLUMN HemoTag INTEGER;
ALTER TABLE tbInvMaster ADD COLUMN PNF INTEGER;
