-- Version 6: "暂停使用" (a member who may not log in) is a fact of its own, SUSPENDED; LEVE_LEARD
-- is left to the department's leader mark ("本级负责人"), which leaving a department clears. The
-- program wrote LEVE_LEARD 1 only for "暂停使用" until now: those members stay suspended.
ALTER TABLE VIP_MANAGER_TAB ADD COLUMN SUSPENDED INTEGER NOT NULL DEFAULT 0
;
UPDATE VIP_MANAGER_TAB SET SUSPENDED = 1, LEVE_LEARD = 0 WHERE LEVE_LEARD = 1
;
